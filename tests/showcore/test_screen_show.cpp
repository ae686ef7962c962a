#include "RecordingCanvas.h"

#include "showcore/EffectChoice.h"
#include "showcore/ScreenShow.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <set>

using namespace parvell::show;
using parvell::test::RecordingCanvas;
using parvell::test::slideNumbered;
using Call = RecordingCanvas::Call;

namespace {

constexpr FrameSize kScreen{64, 48};

// One-second pictures in archive order unless said otherwise.
ShowOptions optionsWith(int transition = -1, bool random = false, bool own = false) {
    ShowOptions o = readShowOptions("[Header]\r\nNumber=1\r\n");
    o.showSpeed = 1;
    o.transition = transition;
    o.random = random;
    o.ownPicturePerScreen = own;
    return o;
}

// The engine around one screen's show, as small as it gets and without a
// clock of its own: the decoder answers every request at once (picture n
// becomes the slide numbered n + 1, unless it is listed as broken), and
// every frame asked for is drawn at once, the clock going on by `frameMs`.
class Harness {
public:
    Harness(ShowOptions options, int pictures, std::set<int> broken = {}, std::uint32_t seed = 7,
            int screen = 0)
        : m_broken(std::move(broken)),
          show(options, pictures, seed, screen, kScreen,
               {[this](const LoadRequest& r) { m_loads.push_back(r); },
                [](const char*, FrameSize) { return slideNumbered(0); }}) {}

    // Runs the show for `ms` more milliseconds.
    void runFor(std::int64_t ms) {
        const std::int64_t until = now + ms;
        while (now < until) {
            while (!m_loads.empty()) {
                const LoadRequest r = m_loads.front();
                m_loads.pop_front();
                requested.push_back(r);
                if (m_broken.count(r.picture)) {
                    show.pictureReady(r.token, nullptr, now);
                } else {
                    const Slide slide = slideNumbered(r.picture + 1);
                    show.pictureReady(r.token, &slide, now);
                }
            }
            if (const auto wake = show.wakeAt(); wake && *wake <= now)
                show.tick(now);
            if (show.wantsFrame() && (!paced || *show.nextFrameAt() <= now)) {
                show.drawFrame(now);
                drawTimes.push_back(now);
            }
            now += frameMs;
        }
    }

    std::set<int> m_broken;
    std::deque<LoadRequest> m_loads;
    std::vector<LoadRequest> requested;
    ScreenShow show;
    std::int64_t now = 0;
    std::int64_t frameMs = 10;
    // Frames only when the pacing says they are due, rather than whenever
    // one is wanted.
    bool paced = false;
    // When each frame was drawn; a frame makes one draw on the canvas.
    std::vector<std::int64_t> drawTimes;
};

// The pictures shown, in order, each once (slide ids less one).
std::vector<int> picturesShown(const RecordingCanvas& canvas) {
    std::vector<int> out;
    for (const int id : canvas.shownIds())
        if (id > 0 && (out.empty() || out.back() != id - 1))
            out.push_back(id - 1);
    return out;
}

std::vector<int> effectsStarted(const RecordingCanvas& canvas) {
    std::vector<int> out;
    for (const Call& c : canvas.calls)
        if (c.kind == Call::Prepare)
            out.push_back(c.effect);
    return out;
}

// Every change takes the effect the core's choice drew, in order: one draw
// a change from a generator seeded as the show's, so both engines show the
// same effects for the same seed.
TEST(ScreenShow, EachChangeRunsTheEffectDrawnForIt) {
    for (const int transition : {128, 5}) {
        SCOPED_TRACE(transition);
        Harness h(optionsWith(transition), 3, {}, 20240611);
        RecordingCanvas canvas;
        h.show.attach(canvas, 0);
        h.show.start(0);
        h.runFor(8000);
        const std::vector<int> effects = effectsStarted(canvas);
        ASSERT_GE(effects.size(), 3u);
        std::mt19937 rng(20240611);
        int previous = -1;
        for (std::size_t i = 0; i < 3; ++i) {
            const TransitionChoice expected = chooseTransition(transition, 1, rng, previous);
            previous = expected.effect;
            EXPECT_EQ(effects[i], expected.effect) << "change " << i;
        }
    }
}

// Paced by the show's own rule on a clock of whole milliseconds: a change
// and the fade-in at the cap, pan and zoom alone at its lower pace, each
// on an even beat; the hold's last frames come at the change's pace, so
// that the change follows the hold without a stop.
TEST(ScreenShow, FramesComeAtThePaceOfWhatMoves) {
    ShowOptions options = optionsWith(0);
    options.showSpeed = 3; // changes of 1 s, holds of 2 s
    options.panZoom = true;
    Harness h(options, 3);
    h.paced = true;
    h.frameMs = 1;
    RecordingCanvas canvas;
    h.show.attach(canvas, 0);
    h.show.start(0);
    h.runFor(10000);
    const std::vector<Call> draws = canvas.draws();
    ASSERT_EQ(draws.size(), h.drawTimes.size());
    // The gaps between frames of one kind in a row, by kind.
    std::map<Call::Kind, std::multiset<std::int64_t>> gaps;
    std::map<Call::Kind, int> frames;
    int changes = 0;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        ++frames[draws[i].kind];
        if (i > 0 && draws[i].kind == Call::Transition && draws[i - 1].kind != Call::Transition) {
            ++changes;
            EXPECT_LE(h.drawTimes[i] - h.drawTimes[i - 1], 17) << "the change follows the hold";
        }
        // The first frame after another kind starts the new one's beat.
        if (i >= 2 && draws[i].kind == draws[i - 1].kind && draws[i - 1].kind == draws[i - 2].kind)
            gaps[draws[i].kind].insert(h.drawTimes[i] - h.drawTimes[i - 1]);
    }
    ASSERT_GE(changes, 3);
    const auto kinds = [](const std::multiset<std::int64_t>& g) {
        return std::set<std::int64_t>(g.begin(), g.end());
    };
    EXPECT_EQ(kinds(gaps[Call::Transition]), (std::set<std::int64_t>{16, 17}));
    EXPECT_EQ(kinds(gaps[Call::FadeIn]), (std::set<std::int64_t>{16, 17}));
    EXPECT_EQ(kinds(gaps[Call::Still]), (std::set<std::int64_t>{17, 33, 34}));
    // Of the hold's frames only those just before a change come faster.
    EXPECT_LE(int(gaps[Call::Still].count(17)), changes);
    // A change of 1 s has the cap's frames, give or take its last.
    EXPECT_NEAR(double(frames[Call::Transition]) / changes, kMostFramesPerSecond, 1.5);
}

// The effect of each change is made ready on the canvas as soon as the
// picture it brings in is there, while the shown one is still held (and
// moving), not when the change begins.
TEST(ScreenShow, TheComingEffectIsMadeReadyDuringTheHold) {
    ShowOptions options = optionsWith(128);
    options.showSpeed = 2;
    options.panZoom = true;
    Harness h(options, 3, {}, 424242);
    h.paced = true;
    h.frameMs = 1;
    RecordingCanvas canvas;
    h.show.attach(canvas, 0);
    h.show.start(0);
    h.runFor(12000);
    int changes = 0;
    std::optional<int> ahead; // the effect made ready, with hold frames after it
    int heldFramesSince = 0;
    for (std::size_t i = 0; i < canvas.calls.size(); ++i) {
        const Call& c = canvas.calls[i];
        if (c.kind == Call::PrepareAhead) {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(canvas.calls[i - 1].kind, Call::Coming) << "as soon as the picture is set";
            ahead = c.effect;
            heldFramesSince = 0;
        } else if (c.kind == Call::Still) {
            ++heldFramesSince;
        } else if (c.kind == Call::Prepare) {
            ++changes;
            ASSERT_TRUE(ahead) << "change " << changes << " was not made ready ahead";
            EXPECT_EQ(*ahead, c.effect) << "change " << changes;
            EXPECT_GT(heldFramesSince, 10) << "change " << changes;
            ahead.reset();
        }
    }
    EXPECT_GE(changes, 4);
}

TEST(ScreenShow, SkipsPicturesThatCannotBeDecodedAndGoesRound) {
    Harness h(optionsWith(), 5, {0, 2, 4});
    RecordingCanvas canvas;
    h.show.attach(canvas, 0);
    h.show.start(0);
    h.runFor(6000);
    const std::vector<int> shown = picturesShown(canvas);
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 4), (std::vector<int>{1, 3, 1, 3}));
}

struct NothingToChangeCase {
    const char* what;
    int pictures;
    std::set<int> broken;
    ShowPhase phase;
    int shownId; // the slide on screen; 0 is a message
};

void PrintTo(const NothingToChangeCase& c, std::ostream* os) {
    *os << c.what;
}

class NothingToChange : public ::testing::TestWithParam<NothingToChangeCase> {};

// A show that cannot go on stays on what it shows and never starts a change.
TEST_P(NothingToChange, KeepsWhatItShows) {
    const NothingToChangeCase& c = GetParam();
    Harness h(optionsWith(5), c.pictures, c.broken);
    RecordingCanvas canvas;
    h.show.attach(canvas, 0);
    h.show.start(0);
    h.runFor(10000);
    EXPECT_EQ(h.show.phase(), c.phase);
    EXPECT_TRUE(effectsStarted(canvas).empty());
    EXPECT_EQ(canvas.shownId(), c.shownId);
    EXPECT_FALSE(h.show.wantsFrame());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NothingToChange,
    ::testing::Values(NothingToChangeCase{"one_picture", 1, {}, ShowPhase::Alone, 1},
                      NothingToChangeCase{"one_left", 3, {0, 2}, ShowPhase::Alone, 2},
                      NothingToChangeCase{"none_decodable", 2, {0, 1}, ShowPhase::NothingToShow, 0},
                      NothingToChangeCase{"no_pictures", 0, {}, ShowPhase::NothingToShow, 0}),
    [](const auto& info) { return std::string(info.param.what); });

// Damage found while the show runs: the screen says so and nothing
// changes any more, however long it stays.
TEST(ScreenShow, AStoppedShowSaysWhyAndChangesNothingMore) {
    Harness h(optionsWith(5), 2);
    RecordingCanvas canvas;
    h.show.attach(canvas, 0);
    h.show.start(0);
    h.runFor(800);
    h.show.stopWithMessage("damaged", h.now);
    canvas.calls.clear();
    h.runFor(10000);
    EXPECT_EQ(h.show.phase(), ShowPhase::Stopped);
    EXPECT_TRUE(effectsStarted(canvas).empty());
    EXPECT_EQ(canvas.shownId(), 0);
    EXPECT_FALSE(h.show.wantsFrame());
}

// With a picture of its own per screen, the second screen of a show in
// archive order starts on the second picture and goes on from there.
TEST(ScreenShow, ASecondScreenOfItsOwnStartsOnTheNextPicture) {
    Harness h(optionsWith(-1, false, true), 3, {}, 5, 1);
    h.show.start(0);
    RecordingCanvas canvas;
    h.show.attach(canvas, 0);
    h.runFor(4000);
    const std::vector<int> shown = picturesShown(canvas);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 3), (std::vector<int>{1, 2, 0}));
}

// Started before its window is there, the show decodes the first picture
// at once; the window then gets it as soon as it comes, and nothing else
// is decoded until it is on screen.
TEST(ScreenShow, TheFirstPictureWaitsForTheCanvasAndNothingElseIsDecodedBeforeIt) {
    Harness h(optionsWith(5), 3);
    h.show.start(0);
    h.runFor(500);
    ASSERT_EQ(h.requested.size(), 1u) << "only the first picture before anything is on screen";
    EXPECT_FALSE(h.show.wantsFrame());
    RecordingCanvas canvas;
    h.show.attach(canvas, h.now);
    EXPECT_EQ(canvas.shownId(), 1);
    h.runFor(20);
    EXPECT_TRUE(h.show.pictureOnScreen());
    EXPECT_EQ(h.requested.size(), 2u) << "the next one once the first is on screen";
    ASSERT_FALSE(canvas.calls.empty());
    EXPECT_EQ(canvas.calls.front().kind, Call::Shown);
    EXPECT_EQ(canvas.draws().front().kind, Call::FadeIn);
}

// A window that changes size gets its picture made again for the new size
// once the size has settled, and only then.
TEST(ScreenShow, RemakesTheShownPictureOnceANewSizeHasSettled) {
    Harness h(optionsWith(), 1);
    RecordingCanvas canvas;
    h.show.attach(canvas, 0);
    h.show.start(0);
    h.runFor(2000);
    ASSERT_EQ(h.requested.size(), 1u);
    for (int w = 70; w <= 100; w += 10) {
        h.show.setFrameSize({w, 60}, h.now);
        h.runFor(50);
    }
    EXPECT_EQ(h.requested.size(), 1u) << "not while the size still changes";
    h.runFor(ScreenShow::kResizeSettleMs + 100);
    ASSERT_EQ(h.requested.size(), 2u);
    EXPECT_EQ(h.requested.back().size, (FrameSize{100, 60}));
    EXPECT_EQ(canvas.shownId(), 1);
}

} // namespace
