#include "ScreenPlan.h"

namespace parvell::engine {

ScreenPlan planForScreen(int screen, quint32 seed, bool ownPicturePerScreen, bool random) {
    if (!ownPicturePerScreen || screen <= 0)
        return {seed, 0};
    if (random) {
        // Seeds one apart give unrelated shuffles (mt19937 seeds by a hash).
        return {seed + quint32(screen), 0};
    }
    return {seed, screen};
}

} // namespace parvell::engine
