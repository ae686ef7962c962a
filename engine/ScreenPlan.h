#pragma once

#include <QtGlobal>

namespace parvell::engine {

// How the show on screen `screen` (0 the first) of a full-screen run
// starts. Without "every screen its own picture" every screen runs the same
// show: one seed, so the same order and effects. With it, each screen
// starts `screen` pictures further on, and in random order has a shuffle of
// its own.
struct ScreenPlan {
    quint32 seed = 0;
    int skip = 0; // pictures passed over before the first
};

ScreenPlan planForScreen(int screen, quint32 seed, bool ownPicturePerScreen, bool random);

} // namespace parvell::engine
