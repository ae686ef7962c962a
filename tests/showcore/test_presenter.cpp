#include "RecordingCanvas.h"

#include "showcore/EngineTexts.h"
#include "showcore/FramePacer.h"
#include "showcore/Presenter.h"

#include <gtest/gtest.h>

using namespace parvell::show;
using parvell::test::RecordingCanvas;
using parvell::test::slideNumbered;
using Call = RecordingCanvas::Call;

namespace {

// Draws every frame the presenter wants, one every `stepMs`, until it
// wants none or `untilMs` is reached; the time it stopped at.
std::int64_t run(Presenter& p, std::int64_t from, std::int64_t untilMs, std::int64_t stepMs,
                 bool* changeDone = nullptr) {
    std::int64_t now = from;
    while (p.wantsFrame() && now <= untilMs) {
        const Presenter::FrameResult r = p.drawFrame(now);
        if (r.changeDone && changeDone)
            *changeDone = true;
        now += stepMs;
    }
    return now;
}

TEST(Presenter, TheFirstPictureFadesInFromTheBackgroundAndThenCostsNoFrames) {
    RecordingCanvas canvas;
    Presenter p(canvas, {});
    p.show(slideNumbered(7), 0);
    ASSERT_TRUE(p.wantsFrame());
    run(p, 0, 5000, 16);
    const auto draws = canvas.draws();
    ASSERT_GE(draws.size(), 30u);
    float last = 0;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        ASSERT_EQ(draws[i].kind, Call::FadeIn) << i;
        EXPECT_EQ(draws[i].id, 7);
        EXPECT_GT(draws[i].value, last) << "the fade only goes up";
        last = draws[i].value;
    }
    EXPECT_NEAR(draws.front().value, 1.f / 36.f, 1e-6) << "the picture is on its way at once";
    EXPECT_FLOAT_EQ(draws.back().value, 1.f);
    // About 600 ms at 16 ms a frame.
    EXPECT_NEAR(double(draws.size()), double(kFadeInMilliseconds) / 16.0, 3.0);
    EXPECT_FALSE(p.wantsFrame());
}

// A frame that comes late (OpenGL starting, a busy machine) makes the fade
// last longer; it never jumps.
TEST(Presenter, ALateFrameDoesNotMakeTheFadeJump) {
    RecordingCanvas canvas;
    Presenter p(canvas, {});
    p.show(slideNumbered(3), 0);
    p.drawFrame(0);
    p.drawFrame(2000);
    const auto draws = canvas.draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_NEAR(draws[1].value - draws[0].value,
                float(kFadeInLongestStepMilliseconds) / float(kFadeInMilliseconds), 1e-5);
}

// A change is timed from its first frame, however late that comes, and
// ends with the coming slide shown still.
TEST(Presenter, AChangeRunsItsWholeLengthFromItsFirstFrame) {
    RecordingCanvas canvas;
    Presenter p(canvas, {});
    p.show(slideNumbered(1), 0);
    run(p, 0, 5000, 16);
    p.setComing(slideNumbered(2));
    ASSERT_TRUE(p.startChange(5, 1000, 10000));
    canvas.calls.clear();
    bool done = false;
    p.drawFrame(10400); // the first frame is late
    p.drawFrame(10900);
    run(p, 11400, 20000, 100, &done);
    EXPECT_TRUE(done);
    const auto draws = canvas.draws();
    ASSERT_GE(draws.size(), 3u);
    EXPECT_EQ(draws[0].kind, Call::Transition);
    EXPECT_EQ(draws[0].effect, 5);
    EXPECT_FLOAT_EQ(draws[0].value, 0.f);
    EXPECT_FLOAT_EQ(draws[1].value, 0.5f);
    EXPECT_EQ(draws.back().kind, Call::Still);
    EXPECT_EQ(draws.back().id, 2);
    EXPECT_FALSE(p.wantsFrame());
}

struct CutCase {
    const char* what;
    int effect;
    int milliseconds;
    bool motion;
    std::vector<int> failing;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.what;
}

class PresenterCut : public ::testing::TestWithParam<CutCase> {};

// Whatever makes a change a cut, the coming slide is shown at once and the
// change is over.
TEST_P(PresenterCut, ShowsTheComingSlideAtOnce) {
    const CutCase& c = GetParam();
    RecordingCanvas canvas(c.motion);
    canvas.failing = c.failing;
    Presenter p(canvas, {});
    p.show(slideNumbered(1), 0);
    run(p, 0, 5000, 16);
    p.setComing(slideNumbered(2));
    EXPECT_FALSE(p.startChange(c.effect, c.milliseconds, 6000));
    EXPECT_EQ(canvas.shownId(), 2);
    ASSERT_TRUE(p.wantsFrame());
    EXPECT_FALSE(p.animating());
    p.drawFrame(6000);
    EXPECT_EQ(canvas.draws().back().kind, Call::Still);
    EXPECT_FALSE(p.wantsFrame());
}

INSTANTIATE_TEST_SUITE_P(Cuts, PresenterCut,
                         ::testing::Values(CutCase{"no_effect", -1, 1000, true, {}},
                                           CutCase{"no_time", 5, 0, true, {}},
                                           CutCase{"effect_does_not_compile", 5, 1000, true, {5}},
                                           CutCase{"canvas_without_motion", 5, 1000, false, {}}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(Presenter, WithoutMotionTheFirstPictureComesAtOnceAndNothingMoves) {
    RecordingCanvas canvas(false);
    Presenter p(canvas, {true, 20000});
    p.show(slideNumbered(4), 0);
    run(p, 0, 60000, 16);
    ASSERT_EQ(canvas.draws().size(), 1u);
    EXPECT_EQ(canvas.draws()[0].kind, Call::Still);
    for (const Call& c : canvas.calls)
        EXPECT_NE(c.kind, Call::Views);
}

// Pan and zoom: each picture moves from its change onto the screen until
// the end of its way, the one that came in going on after the change, and
// a picture held past its way costs no frames.
TEST(Presenter, PanAndZoomMovesEachPictureAlongItsOwnWayAndThenStops) {
    constexpr std::int64_t kSpan = 3000;
    RecordingCanvas canvas;
    Presenter p(canvas, {true, kSpan});
    p.show(slideNumbered(1), 0);
    std::int64_t now = run(p, 0, 1500, 20);
    EXPECT_TRUE(p.animating()) << "still on its way";
    p.setComing(slideNumbered(2));
    ASSERT_TRUE(p.startChange(7, 1000, now));
    bool done = false;
    now = run(p, now, now + 1100, 20, &done);
    ASSERT_TRUE(done);
    canvas.calls.clear();
    now = run(p, now, 100000, 20);
    // The picture that came in moved on for the rest of its way...
    const auto draws = canvas.draws();
    ASSERT_GE(draws.size(), 50u);
    EXPECT_FALSE(draws.front().shownView == draws.back().shownView);
    // ...and then stopped: nothing more is drawn.
    EXPECT_FALSE(p.wantsFrame());
    EXPECT_LT(now, 1500 + 3 * kSpan);
}

// A change and the fade-in need every frame the pacing allows; pan and
// zoom alone moves slowly enough for fewer; a still picture needs none.
TEST(Presenter, WhatMovesSetsHowManyFramesASecondItNeeds) {
    for (const bool panZoom : {false, true}) {
        SCOPED_TRACE(panZoom);
        RecordingCanvas canvas;
        Presenter p(canvas, {panZoom, 20000});
        p.show(slideNumbered(1), 0);
        EXPECT_EQ(p.framesPerSecond(), kMostFramesPerSecond) << "the fade-in";
        std::int64_t now = run(p, 0, 700, 16);
        EXPECT_EQ(p.framesPerSecond(), panZoom ? kPanZoomFramesPerSecond : 0) << "the hold";
        p.setComing(slideNumbered(2));
        ASSERT_TRUE(p.startChange(3, 1000, now));
        EXPECT_EQ(p.framesPerSecond(), kMostFramesPerSecond) << "the change";
        run(p, now, now + 1100, 16);
        EXPECT_EQ(p.framesPerSecond(), panZoom ? kPanZoomFramesPerSecond : 0) << "the next hold";
    }
}

// The coming change's effect is made ready when asked, for effects only,
// and only on a canvas that draws them.
TEST(Presenter, PreparesTheComingEffectOnlyWhereOneWillBeDrawn) {
    for (const bool motion : {false, true}) {
        RecordingCanvas canvas(motion);
        Presenter p(canvas, {});
        p.show(slideNumbered(1), 0);
        p.setComing(slideNumbered(2));
        p.prepareChange(-1);
        p.prepareChange(9);
        std::vector<int> ahead;
        for (const Call& c : canvas.calls)
            if (c.kind == Call::PrepareAhead)
                ahead.push_back(c.effect);
        EXPECT_EQ(ahead, motion ? std::vector<int>{9} : std::vector<int>{}) << motion;
    }
}

TEST(Presenter, AMessageStopsEverythingMoving) {
    RecordingCanvas canvas;
    Presenter p(canvas, {true, 20000});
    p.show(slideNumbered(1), 0);
    p.drawFrame(0);
    ASSERT_TRUE(p.animating());
    p.show(slideNumbered(0), 100);
    EXPECT_FALSE(p.animating());
    ASSERT_TRUE(p.wantsFrame());
    p.drawFrame(100);
    EXPECT_EQ(canvas.draws().back().kind, Call::Still);
    EXPECT_EQ(canvas.draws().back().id, 0);
    EXPECT_FALSE(p.wantsFrame());
}

// A picture made again for a new window size is shown as it is, without
// another fade.
TEST(Presenter, TheShownPictureMadeAgainIsShownStill) {
    RecordingCanvas canvas;
    Presenter p(canvas, {});
    p.show(slideNumbered(1), 0);
    run(p, 0, 5000, 16);
    canvas.calls.clear();
    p.show(slideNumbered(1), 8000);
    run(p, 8000, 20000, 16);
    ASSERT_EQ(canvas.draws().size(), 1u);
    EXPECT_EQ(canvas.draws()[0].kind, Call::Still);
}

} // namespace
