/*
 * Converts Qt sizes to the core's, lets the core do the arithmetic, and converts the answer back.
 */
#include "Placement.h"

namespace parvell::engine {

namespace {

show::Size coreSize(const QSize& size) {
    return {size.width(), size.height()};
}

} // namespace

QRect placePicture(const QSize& picture, const QSize& screen, const PlacementOptions& options) {
    const show::Rect r = show::placePicture(coreSize(picture), coreSize(screen), options);
    if (r.isEmpty())
        return {};
    return {r.x, r.y, r.width, r.height};
}

QSize decodeBound(const QSize& picture, const QSize& screen, const PlacementOptions& options) {
    const show::Size s = show::decodeBound(coreSize(picture), coreSize(screen), options);
    // An empty answer becomes QSize(), which is -1 by -1 and so invalid; Qt counts 0 by 0 as
    // valid.
    if (s.isEmpty())
        return {};
    return {s.width, s.height};
}

} // namespace parvell::engine
