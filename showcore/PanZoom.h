#pragma once

// The slow pan and zoom of pictures (the PanZoom option). The engine keeps
// when each shown picture's change onto the screen started and, every
// frame it draws while one runs:
//
//   double t = (now - started) / double(panZoomSpanMilliseconds(showSeconds));
//   renderer.setOldView(placed, panZoomView(serial, t));
//
// Nothing here knows a clock; the same serial and t give the same view on
// both engines.

#include <cstdint>

namespace parvell::show {

// The part of a placed picture on show, as fractions of its placed
// rectangle; {0,0,1,1} shows it whole.
struct ViewRect {
    float x = 0, y = 0, width = 1, height = 1;
    bool operator==(const ViewRect&) const = default;
};

// The largest zoom panZoomView reaches: the view's side is 1 / this.
constexpr double kPanZoomMaxZoom = 1.15;

// The view of one picture's slow pan and zoom at t (0 when its change onto
// the screen starts, 1 when its change away ends; clamped). `serial`
// (counts the pictures shown; any value) varies direction and zoom from one
// picture to the next. Always inside the unit square, zoom between 1 and
// about 1.15, moving at a steady pace: the view's side and its centre are
// linear in t, the centre on a straight line from the middle of the picture
// towards an edge or corner when zooming in, back from one when zooming out.
ViewRect panZoomView(std::uint32_t serial, double t);

// The part of a placed picture that every view panZoomView gives shows,
// whatever the serial and t: what is drawn there (a caption) is never cut
// by the pan and zoom. Each view's edges move linearly from the whole
// picture to its most zoomed view, so the part is where the most zoomed
// views of every direction overlap: a centred square of side
// 2 / kPanZoomMaxZoom - 1 (about three quarters).
ViewRect panZoomSteadyPart();

// How long t runs from 0 to 1 for a show of `showSeconds`: the hold plus
// one transition. A picture's time on screen includes its incoming change
// (ShowTimeline holds it showSeconds less that change), so from the start
// of that change to the end of its outgoing one is showSeconds plus one
// change's length.
std::int64_t panZoomSpanMilliseconds(int showSeconds);

} // namespace parvell::show
