#include "showcore/EffectChoice.h"
#include "showcore/PanZoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

using namespace parvell::show;

namespace {

constexpr double kEpsilon = 1e-6;

double zoomOf(const ViewRect& v) {
    return 1.0 / v.width;
}
double centreX(const ViewRect& v) {
    return v.x + v.width / 2.0;
}
double centreY(const ViewRect& v) {
    return v.y + v.height / 2.0;
}

// Serials of every kind: small, large, wrapping round.
std::vector<std::uint32_t> serials() {
    std::vector<std::uint32_t> out;
    for (std::uint32_t s = 0; s < 400; ++s)
        out.push_back(s);
    for (std::uint32_t s : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu, 123456789u})
        out.push_back(s);
    return out;
}

TEST(PanZoom, TheViewIsASquareOfThePictureInsideIt) {
    for (const std::uint32_t serial : serials())
        for (int i = 0; i <= 50; ++i) {
            const ViewRect v = panZoomView(serial, i / 50.0);
            ASSERT_FLOAT_EQ(v.width, v.height) << serial;
            ASSERT_GE(v.x, -kEpsilon) << serial << " at " << i;
            ASSERT_GE(v.y, -kEpsilon) << serial << " at " << i;
            ASSERT_LE(v.x + v.width, 1.0 + kEpsilon) << serial << " at " << i;
            ASSERT_LE(v.y + v.height, 1.0 + kEpsilon) << serial << " at " << i;
            ASSERT_GE(zoomOf(v), 1.0 - kEpsilon);
            ASSERT_LE(zoomOf(v), kPanZoomMaxZoom + kEpsilon);
        }
}

// One end shows the whole picture, the other is zoomed in fully; which is
// which, and where the zoom goes, changes from picture to picture.
TEST(PanZoom, EachPictureZoomsOverTheWholeRangeTheirOwnWay) {
    int zoomingIn = 0;
    std::set<std::pair<int, int>> ends;
    for (const std::uint32_t serial : serials()) {
        const ViewRect a = panZoomView(serial, 0.0), b = panZoomView(serial, 1.0);
        const ViewRect whole{0, 0, 1, 1};
        ASSERT_TRUE(a == whole || b == whole) << serial;
        const ViewRect& zoomed = a == whole ? b : a;
        EXPECT_NEAR(zoomOf(zoomed), kPanZoomMaxZoom, 1e-4);
        zoomingIn += a == whole;
        // Which way from the middle the zoomed view lies.
        const auto way = [](double c) { return c < 0.48 ? -1 : c > 0.52 ? 1 : 0; };
        ends.insert({way(centreX(zoomed)), way(centreY(zoomed))});
    }
    const int n = int(serials().size());
    EXPECT_GT(zoomingIn, n / 3);
    EXPECT_LT(zoomingIn, n * 2 / 3);
    EXPECT_EQ(ends.size(), 8u) << "towards every edge and corner";
    // Consecutive serials differ.
    int same = 0;
    for (std::uint32_t s = 0; s < 100; ++s)
        same += panZoomView(s, 1.0) == panZoomView(s + 1, 1.0) &&
                panZoomView(s, 0.0) == panZoomView(s + 1, 0.0);
    EXPECT_LT(same, 5);
    EXPECT_EQ(panZoomView(77, 0.3), panZoomView(77, 0.3)) << "the same serial, the same view";
}

// Steady pace: equal steps of t move the view by equal amounts, in a
// straight line, with no jump anywhere; outside 0..1 it stands still.
TEST(PanZoom, TheViewMovesSteadilyAlongAStraightLine) {
    for (const std::uint32_t serial : {0u, 1u, 2u, 3u, 99u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(serial);
        const ViewRect a = panZoomView(serial, 0.0), b = panZoomView(serial, 1.0);
        for (int i = 0; i <= 100; ++i) {
            const double t = i / 100.0;
            const ViewRect v = panZoomView(serial, t);
            EXPECT_NEAR(v.width, a.width + (b.width - a.width) * t, 1e-5);
            EXPECT_NEAR(centreX(v), centreX(a) + (centreX(b) - centreX(a)) * t, 1e-5);
            EXPECT_NEAR(centreY(v), centreY(a) + (centreY(b) - centreY(a)) * t, 1e-5);
        }
        EXPECT_EQ(panZoomView(serial, -3.0), a);
        EXPECT_EQ(panZoomView(serial, 7.0), b);
        EXPECT_EQ(panZoomView(serial, std::nan("")), a);
    }
}

// t runs from the start of a picture's incoming change to the end of its
// outgoing one: its time on screen (which includes the incoming change)
// plus the outgoing change.
// What lies in the steady part (a caption) is never cut by any view, and
// the part is no smaller than that: some view reaches each of its edges.
TEST(PanZoom, EveryViewShowsTheSteadyPartAndSomeReachItsEdges) {
    const ViewRect steady = panZoomSteadyPart();
    EXPECT_GT(steady.width, 0.7f);
    EXPECT_NEAR(centreX(steady), 0.5, kEpsilon);
    EXPECT_NEAR(centreY(steady), 0.5, kEpsilon);
    double left = 0, top = 0, right = 1, bottom = 1; // the views' innermost edges
    for (const std::uint32_t serial : serials())
        for (int i = 0; i <= 20; ++i) {
            const ViewRect v = panZoomView(serial, i / 20.0);
            left = std::max(left, double(v.x));
            top = std::max(top, double(v.y));
            right = std::min(right, double(v.x + v.width));
            bottom = std::min(bottom, double(v.y + v.height));
        }
    EXPECT_NEAR(left, steady.x, 1e-3);
    EXPECT_NEAR(top, steady.y, 1e-3);
    EXPECT_NEAR(right, steady.x + steady.width, 1e-3);
    EXPECT_NEAR(bottom, steady.y + steady.height, 1e-3);
    EXPECT_LE(left, steady.x + kEpsilon);
    EXPECT_LE(top, steady.y + kEpsilon);
    EXPECT_GE(right, steady.x + steady.width - kEpsilon);
    EXPECT_GE(bottom, steady.y + steady.height - kEpsilon);
}

TEST(PanZoom, TheSpanCoversBothChanges) {
    EXPECT_EQ(panZoomSpanMilliseconds(10), 10000 + transitionMilliseconds(10));
    EXPECT_EQ(panZoomSpanMilliseconds(3), 3000 + 1000);
    EXPECT_EQ(panZoomSpanMilliseconds(1), 1000 + 400);
    EXPECT_EQ(panZoomSpanMilliseconds(240), 240000 + 2000);
    EXPECT_EQ(panZoomSpanMilliseconds(0), panZoomSpanMilliseconds(1));
    EXPECT_EQ(panZoomSpanMilliseconds(1 << 30), panZoomSpanMilliseconds(240));
}

} // namespace
