#include "showcore/PanZoom.h"

#include "showcore/EffectChoice.h"

#include <algorithm>
#include <cmath>

namespace parvell::show {

namespace {

// Mixes all bits of the serial into all bits of the result, so that
// neighbouring serials look unrelated (the finaliser of MurmurHash3).
std::uint32_t mixBits(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

} // namespace

ViewRect panZoomView(std::uint32_t serial, double t) {
    if (!(t >= 0.0)) // also NaN
        t = 0.0;
    t = std::min(t, 1.0);
    const std::uint32_t bits = mixBits(serial * 2654435761u + 0x9E3779B9u);
    const bool zoomIn = (bits & 1u) != 0;
    // A direction on the square's outline, so that the zoomed end reaches
    // as far as it may: 0..1 walks once round it.
    const double around = double(bits >> 8) / double(1u << 24);
    const double side = around * 4.0;
    const double along = side - std::floor(side); // 0..1 along one side
    const double s = 2.0 * along - 1.0;           // -1..1
    double dx = 0, dy = 0;
    switch (int(side) & 3) {
    case 0:
        dx = s, dy = -1;
        break;
    case 1:
        dx = 1, dy = s;
        break;
    case 2:
        dx = -s, dy = 1;
        break;
    default:
        dx = -1, dy = -s;
        break;
    }
    const double smallest = 1.0 / kPanZoomMaxZoom;
    // The zoomed view's centre may move (1 - side) / 2 off the middle
    // before an edge of it reaches the picture's edge. Both ends being
    // inside, every point between is (the allowed set is convex), and the
    // whole-picture end has its centre in the middle.
    const double reach = (1.0 - smallest) / 2.0;
    const double u = zoomIn ? t : 1.0 - t; // 0 whole, 1 most zoomed
    const double size = 1.0 + (smallest - 1.0) * u;
    const double cx = 0.5 + dx * reach * u, cy = 0.5 + dy * reach * u;
    ViewRect v;
    v.width = v.height = float(size);
    v.x = float(std::clamp(cx - size / 2.0, 0.0, 1.0 - size));
    v.y = float(std::clamp(cy - size / 2.0, 0.0, 1.0 - size));
    return v;
}

ViewRect panZoomSteadyPart() {
    // The most zoomed view of side s reaches from 1 - s to 1 when pushed to
    // one edge, from 0 to s when pushed to the other.
    const double side = 1.0 / kPanZoomMaxZoom;
    const auto from = float(1.0 - side), size = float(2.0 * side - 1.0);
    return {from, from, size, size};
}

std::int64_t panZoomSpanMilliseconds(int showSeconds) {
    const int seconds = std::clamp(showSeconds, 1, 240);
    return std::int64_t(seconds) * 1000 + transitionMilliseconds(seconds);
}

} // namespace parvell::show
