#pragma once

#include "showcore/ShowOrder.h"
#include "showcore/ShowTimeline.h"

#include <cstdint>

namespace parvell::show {

// The seed of screen `screen`'s show: the show's own, or with a picture of
// its own per screen one of its own, so that in random order each screen
// shuffles its own way.
std::uint32_t screenSeed(std::uint32_t showSeed, int screen, bool ownPicturePerScreen);

// The order of the pictures on one screen. With a picture of its own per
// screen (OwnPicturePerScreen), screen k of a show in archive order starts
// k pictures further on, so that screens next to each other never show the
// same picture while there are enough of them; in random order each
// screen has a seed of its own (screenSeed) instead.
class ScreenOrder : public PictureOrder {
public:
    ScreenOrder(int count, bool random, std::uint32_t seed, int screen, bool ownPicturePerScreen);
    int next() override;
    bool remove(int picture) override { return m_order.remove(picture); }

private:
    ShowOrder m_order;
    int m_skip = 0; // pictures still to pass over before the first
};

} // namespace parvell::show
