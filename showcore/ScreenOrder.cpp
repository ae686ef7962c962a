/*
 * Gives each screen its own run through the pictures, by a shifted seed or by passing over the
 * first few.
 */
#include "showcore/ScreenOrder.h"

namespace parvell::show {

std::uint32_t screenSeed(std::uint32_t showSeed, int screen, bool ownPicturePerScreen) {
    return ownPicturePerScreen ? showSeed + std::uint32_t(screen) : showSeed;
}

ScreenOrder::ScreenOrder(int count, bool random, std::uint32_t seed, int screen,
                         bool ownPicturePerScreen)
    : m_order(count, random, seed) {
    // The remainder keeps this below one round: screen 5 of 3 pictures passes over 2.
    if (ownPicturePerScreen && !random && count > 0 && screen > 0)
        m_skip = screen % count;
}

int ScreenOrder::next() {
    for (; m_skip > 0; --m_skip)
        m_order.next();
    return m_order.next();
}

} // namespace parvell::show
