#include "showcore/FramePacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace parvell::show;

namespace {

// A display and an engine around the pacer on a clock of whole
// milliseconds: each frame is drawn once it is due (`wakeLate` after it,
// cycling, as a timer wakes), takes `drawMs`, and where the display really
// waits for its refresh, the present ends at the next one.
struct Machine {
    double refreshHz = 60;
    bool vsyncClaimed = false;
    bool vsyncReal = false;
    int drawMs = 4;
    std::vector<int> wakeLate = {0};
};

// The times frames were drawn at over `ms`, from `start`.
std::vector<std::int64_t> run(FramePacer& pacer, const Machine& m, int framesPerSecond,
                              std::int64_t start, std::int64_t ms) {
    std::vector<std::int64_t> drawn;
    std::int64_t now = start;
    const double refreshMs = 1000.0 / m.refreshHz;
    while (now < start + ms) {
        const std::int64_t due = pacer.nextFrameAt(framesPerSecond, m.vsyncClaimed);
        if (due > now)
            now = due + m.wakeLate[drawn.size() % m.wakeLate.size()];
        pacer.frameDrawn(now, framesPerSecond, m.vsyncClaimed);
        drawn.push_back(now);
        now += m.drawMs;
        if (m.vsyncReal)
            now = std::int64_t(std::ceil(std::ceil(double(now) / refreshMs) * refreshMs));
    }
    return drawn;
}

std::vector<std::int64_t> gaps(const std::vector<std::int64_t>& times) {
    std::vector<std::int64_t> out;
    for (std::size_t i = 1; i < times.size(); ++i)
        out.push_back(times[i] - times[i - 1]);
    return out;
}

// The most frames in any second of the run.
int mostInASecond(const std::vector<std::int64_t>& times) {
    int most = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const auto end = std::lower_bound(times.begin() + long(i), times.end(), times[i] + 1000);
        most = std::max(most, int(end - (times.begin() + long(i))));
    }
    return most;
}

struct RateCase {
    const char* what;
    Machine machine;
    int framesPerSecond;
    int fewest, most; // frames in a second
};

void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.what;
}

// Frames before this one may still be finding out whether vsync holds.
constexpr std::size_t kSettled = 12;

class PacedRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(PacedRate, FramesComeAtTheirPaceAndEvenly) {
    const RateCase& c = GetParam();
    FramePacer pacer(c.machine.refreshHz);
    const std::vector<std::int64_t> all = run(pacer, c.machine, c.framesPerSecond, 1000, 3000);
    ASSERT_GT(all.size(), kSettled + 20);
    const std::vector<std::int64_t> times(all.begin() + kSettled, all.end());
    EXPECT_LE(mostInASecond(times), c.most);
    EXPECT_GE(mostInASecond(times), c.fewest);
    // Even: no frame comes more than a millisecond (the clock's grain) and
    // the timer's lateness off its beat.
    const std::vector<std::int64_t> g = gaps(times);
    const auto [shortest, longest] = std::minmax_element(g.begin(), g.end());
    const int late = *std::max_element(c.machine.wakeLate.begin(), c.machine.wakeLate.end());
    EXPECT_LE(*longest - *shortest, 1 + 2 * late);
}

const Machine kNoVsync{60, false, false, 4, {0}};
const Machine kLateTimer{60, false, false, 4, {0, 3, 1, 4, 2}};
const Machine kSlowFrames{60, false, false, 12, {0, 3, 1}};
const Machine kVsync60{60, true, true, 4, {0}};
const Machine kVsync144{144, true, true, 2, {0}};
// Says it waits for the display and does not.
const Machine kFalseVsync{60, true, false, 3, {0}};

INSTANTIATE_TEST_SUITE_P(
    FramePacer, PacedRate,
    ::testing::Values(
        RateCase{"a change without vsync: the cap", kNoVsync, kMostFramesPerSecond, 59, 61},
        RateCase{"a change, the timer waking late: still the cap and even", kLateTimer,
                 kMostFramesPerSecond, 59, 61},
        RateCase{"frames that take most of their period", kSlowFrames, kMostFramesPerSecond, 59,
                 61},
        RateCase{"pan and zoom alone: fewer frames", kNoVsync, kPanZoomFramesPerSecond, 29, 31},
        RateCase{"a change with vsync: every refresh", kVsync60, kMostFramesPerSecond, 59, 61},
        RateCase{"a change with vsync on a fast display: every refresh", kVsync144,
                 kMostFramesPerSecond, 143, 145},
        RateCase{"pan and zoom with vsync: every other refresh", kVsync60, kPanZoomFramesPerSecond,
                 29, 31},
        RateCase{"a false vsync: paced to the cap after all", kFalseVsync, kMostFramesPerSecond, 59,
                 61}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// With vsync every frame of a change is drawn as soon as the last one is
// presented: the present paces it, not a timer.
TEST(FramePacer, WithVsyncAFrameIsDueAsSoonAsTheLastIsPresented) {
    FramePacer pacer(60);
    std::int64_t now = 0;
    for (int i = 0; i < 60; ++i) {
        EXPECT_LE(pacer.nextFrameAt(kMostFramesPerSecond, true), now) << i;
        pacer.frameDrawn(now, kMostFramesPerSecond, true);
        now += (i % 3 == 2) ? 16 : 17; // presents at the refreshes
    }
    EXPECT_TRUE(pacer.vsyncBelieved());
}

// A canvas whose presents come back faster than the display refreshes is
// not waiting for it: once seen, the pacer times frames itself for good.
TEST(FramePacer, AVsyncThatDoesNotHoldIsPacedForGood) {
    FramePacer pacer(60);
    const Machine falseVsync{60, true, false, 3, {0}};
    run(pacer, falseVsync, kMostFramesPerSecond, 0, 1000);
    EXPECT_FALSE(pacer.vsyncBelieved());
    pacer.stop();
    const std::vector<std::int64_t> later =
        run(pacer, falseVsync, kMostFramesPerSecond, 5000, 1000);
    EXPECT_LE(later.size(), 61u);
}

// A frame held up far beyond its time (a slow first frame, a busy machine)
// starts the beat again from itself: the next one comes a whole period
// later, not at once to catch up.
TEST(FramePacer, AfterAStallTheBeatStartsAgainRatherThanCatchUp) {
    FramePacer pacer(60);
    std::int64_t now = 0;
    for (int i = 0; i < 10; ++i) {
        now = std::max(now, pacer.nextFrameAt(kMostFramesPerSecond, false));
        pacer.frameDrawn(now, kMostFramesPerSecond, false);
    }
    const std::int64_t stalled = pacer.nextFrameAt(kMostFramesPerSecond, false) + 120;
    pacer.frameDrawn(stalled, kMostFramesPerSecond, false);
    EXPECT_EQ(pacer.nextFrameAt(kMostFramesPerSecond, false), stalled + 17);
}

// Moving faster or slower from one frame to the next: the next frame comes
// one period of the new pace after the last; after a stop, at once.
TEST(FramePacer, ANewPaceStartsOnePeriodAfterTheLastFrame) {
    FramePacer pacer(60);
    pacer.frameDrawn(1000, kPanZoomFramesPerSecond, false);
    EXPECT_EQ(pacer.nextFrameAt(kPanZoomFramesPerSecond, false), 1034);
    EXPECT_EQ(pacer.nextFrameAt(kMostFramesPerSecond, false), 1017) << "a change starts";
    pacer.frameDrawn(1017, kMostFramesPerSecond, false);
    EXPECT_EQ(pacer.nextFrameAt(kMostFramesPerSecond, false), 1034);
    pacer.stop();
    EXPECT_LE(pacer.nextFrameAt(kMostFramesPerSecond, false), 1017);
}

} // namespace
