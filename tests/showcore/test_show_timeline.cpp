#include "showcore/ShowTimeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace parvell::show;

namespace {

using Draw = ShowStep::Draw;

// Pictures in archive order, going round; removed ones are skipped.
class InOrder : public PictureOrder {
public:
    explicit InOrder(int count) {
        for (int i = 0; i < count; ++i)
            m_alive.push_back(i);
    }
    int next() override {
        if (m_alive.empty())
            return -1;
        auto it = std::upper_bound(m_alive.begin(), m_alive.end(), m_last);
        m_last = it == m_alive.end() ? m_alive.front() : *it;
        return m_last;
    }
    bool remove(int picture) override {
        std::erase(m_alive, picture);
        return !m_alive.empty();
    }

private:
    std::vector<int> m_alive;
    int m_last = -1;
};

constexpr FrameSize kScreen{800, 600};
constexpr std::uint32_t kSeed = 99;

// The shell around the timeline, as small as it gets: it decodes when told
// (a picture decodes unless it is listed as broken) and notes what would
// reach the screen.
class Show {
public:
    Show(int count, std::vector<int> broken = {}, int transition = 0, int showSeconds = 10)
        : order(count), broken(std::move(broken)),
          timeline(order, {count, showSeconds, transition, kSeed}) {
        timeline.setFrameSize(kScreen);
    }

    void apply(const ShowStep& step) {
        if (step.keepArrived) {
            kept = arrived;
            keptChange = step.change;
        }
        switch (step.draw) {
        case Draw::ShowArrived:
            onScreen.push_back(arrived);
            break;
        case Draw::StartTransition:
            ASSERT_GE(kept, 0) << "a change with no picture to change to";
            // Known as soon as its picture was, so that it can be made ready.
            EXPECT_EQ(step.change.effect, keptChange.effect);
            EXPECT_EQ(step.change.milliseconds, keptChange.milliseconds);
            onScreen.push_back(kept);
            changes.push_back(step.change);
            kept = -1;
            break;
        case Draw::ShowMessage:
            messages.push_back(step.message);
            break;
        case Draw::Nothing:
            break;
        }
        if (step.request) {
            ASSERT_FALSE(pending && pending->token == step.request->token);
            pending = step.request;
            requests.push_back(*step.request);
        }
    }

    // The decoder answers what it was last asked for.
    void decode(std::int64_t now) {
        ASSERT_TRUE(pending) << "nothing was asked for";
        const LoadRequest r = *std::exchange(pending, std::nullopt);
        arrived = r.picture;
        const bool ok = std::find(broken.begin(), broken.end(), r.picture) == broken.end();
        apply(timeline.pictureReady(r.token, ok, now));
    }
    // Answers every request that comes until the decoder is idle.
    void decodeAll(std::int64_t now) {
        while (pending)
            decode(now);
    }
    void tick(std::int64_t now) { apply(timeline.tick(now)); }
    void transitionDone(std::int64_t now) { apply(timeline.transitionDone(now)); }

    InOrder order;
    std::vector<int> broken;
    ShowTimeline timeline;
    std::optional<LoadRequest> pending;
    std::vector<LoadRequest> requests;
    int arrived = -1, kept = -1;
    TransitionChoice keptChange; // announced with the kept picture
    std::vector<int> onScreen;
    std::vector<TransitionChoice> changes;
    std::vector<ShowMessage> messages;
};

TEST(ShowTimeline, ShowsTheFirstPictureAndAsksForTheNextAtOnce) {
    Show show(3);
    EXPECT_EQ(show.timeline.phase(), ShowPhase::Idle);
    show.apply(show.timeline.start(0));
    EXPECT_EQ(show.timeline.phase(), ShowPhase::LoadingFirst);
    ASSERT_TRUE(show.pending);
    EXPECT_EQ(show.pending->picture, 0);
    EXPECT_EQ(show.pending->size, kScreen);
    EXPECT_FALSE(show.timeline.wakeAt()) << "no time runs before a picture is shown";

    show.decode(40);
    EXPECT_EQ(show.onScreen, std::vector<int>{0});
    EXPECT_EQ(show.timeline.phase(), ShowPhase::LoadingNext);
    ASSERT_TRUE(show.pending);
    EXPECT_EQ(show.pending->picture, 1);
    // The picture's time starts when it is shown, not when the show started.
    EXPECT_EQ(show.timeline.wakeAt(), 10040);
}

// The next picture waits, decoded, for the shown one's time; the change
// then runs, and the time of the new picture counts the change in.
TEST(ShowTimeline, HoldsThePictureItsTimeThenChanges) {
    Show show(3, {}, 0, 10);
    show.apply(show.timeline.start(0));
    show.decode(0);
    show.decode(300);
    EXPECT_EQ(show.timeline.phase(), ShowPhase::NextReady);
    EXPECT_EQ(show.kept, 1);
    EXPECT_FALSE(show.pending) << "only the shown and the next picture are held";

    show.tick(9999);
    EXPECT_EQ(show.timeline.phase(), ShowPhase::NextReady);
    show.tick(10000);
    EXPECT_EQ(show.timeline.phase(), ShowPhase::Transition);
    EXPECT_EQ(show.onScreen, (std::vector<int>{0, 1}));
    ASSERT_EQ(show.changes.size(), 1u);
    EXPECT_EQ(show.changes[0].effect, 0);
    EXPECT_EQ(show.changes[0].milliseconds, 2000);
    EXPECT_FALSE(show.timeline.wakeAt()) << "the change, not a timer, ends the transition";

    show.transitionDone(11020);
    EXPECT_EQ(show.timeline.phase(), ShowPhase::LoadingNext);
    ASSERT_TRUE(show.pending);
    EXPECT_EQ(show.pending->picture, 2);
    EXPECT_EQ(show.timeline.wakeAt(), 11020 + 8000);
}

// A picture that takes longer to decode than the shown one stays: the
// change starts the moment it arrives, never before.
TEST(ShowTimeline, ASlowDecodeDelaysTheChange) {
    Show show(2);
    show.apply(show.timeline.start(0));
    show.decode(0);
    show.tick(10000);
    show.tick(25000);
    EXPECT_EQ(show.timeline.phase(), ShowPhase::LoadingNext);
    EXPECT_TRUE(show.changes.empty());
    EXPECT_FALSE(show.timeline.wakeAt());

    show.decode(31000);
    EXPECT_EQ(show.timeline.phase(), ShowPhase::Transition);
    EXPECT_EQ(show.onScreen, (std::vector<int>{0, 1}));
    show.transitionDone(32000);
    EXPECT_EQ(show.timeline.wakeAt(), 32000 + 8000);
}

// Whatever the random effect, the changes follow one generator seeded
// with the show's seed, one draw per change.
TEST(ShowTimeline, ChangesAreRepeatableFromTheSeed) {
    for (const int transition : {128, 5, 129, -1}) {
        SCOPED_TRACE(transition);
        Show show(3, {}, transition, 2);
        show.apply(show.timeline.start(0));
        std::int64_t now = 0;
        for (int i = 0; i < 6; ++i) {
            show.decodeAll(now);
            now = *show.timeline.wakeAt();
            show.tick(now);
            show.transitionDone(now += show.changes.back().milliseconds);
        }
        std::mt19937 rng(kSeed);
        int previous = -1; // no change before the first
        for (const TransitionChoice& change : show.changes) {
            const TransitionChoice expected = chooseTransition(transition, 2, rng, previous);
            previous = expected.effect;
            EXPECT_EQ(change.effect, expected.effect);
            EXPECT_EQ(change.milliseconds, expected.milliseconds);
        }
        EXPECT_EQ(show.onScreen, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    }
}

struct SkipCase {
    const char* what;
    int count;
    std::vector<int> broken;
    std::vector<int> onScreen; // after decoding until the decoder is idle, and one change
    ShowPhase phase;
    std::vector<ShowMessage> messages;
};

void PrintTo(const SkipCase& c, std::ostream* os) {
    *os << c.what;
}

class Skipping : public ::testing::TestWithParam<SkipCase> {};

// Pictures that cannot be decoded are left out for good; a show left with
// one picture stays on it, and one left with none says so.
TEST_P(Skipping, LeavesOutWhatCannotBeDecoded) {
    const SkipCase& c = GetParam();
    Show show(c.count, c.broken);
    show.apply(show.timeline.start(0));
    show.decodeAll(0);
    show.tick(10000);
    if (show.timeline.phase() == ShowPhase::Transition) {
        show.transitionDone(11000);
        show.decodeAll(11000);
        show.tick(20000);
    }
    EXPECT_EQ(show.onScreen, c.onScreen);
    EXPECT_EQ(show.timeline.phase(), c.phase);
    EXPECT_EQ(show.messages, c.messages);
    for (const int picture : c.broken)
        EXPECT_EQ(std::count_if(show.requests.begin(), show.requests.end(),
                                [&](const LoadRequest& r) { return r.picture == picture; }),
                  1)
            << "picture " << picture << " should be tried once and then left out";
    if (c.phase == ShowPhase::Alone || c.phase == ShowPhase::NothingToShow) {
        EXPECT_FALSE(show.pending);
        EXPECT_TRUE(show.changes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Skipping,
    ::testing::Values(
        SkipCase{"broken in between", 5, {0, 2, 4}, {1, 3, 1}, ShowPhase::Transition, {}},
        SkipCase{"one picture", 1, {}, {0}, ShowPhase::Alone, {}},
        SkipCase{"one left", 3, {0, 2}, {1}, ShowPhase::Alone, {}},
        SkipCase{"none decodable",
                 2,
                 {0, 1},
                 {},
                 ShowPhase::NothingToShow,
                 {ShowMessage::NoneDecodable}},
        SkipCase{"no pictures", 0, {}, {}, ShowPhase::NothingToShow, {ShowMessage::NoPictures}}),
    [](const auto& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(ShowTimeline, MessagesSayWhatIsWrong) {
    EXPECT_STREQ(showMessageText(ShowMessage::NoPictures), "This screensaver holds no pictures.");
    EXPECT_STREQ(showMessageText(ShowMessage::NoneDecodable),
                 "None of the pictures in this screensaver can be shown.");
}

// The shown picture is made again for a new size once the decoder is free;
// if its time runs out meanwhile the change goes ahead with the picture
// already decoded and the late remake is dropped.
TEST(ShowTimeline, RemakesTheShownPictureForANewSize) {
    Show show(2);
    show.apply(show.timeline.start(0));
    show.decodeAll(0);
    ASSERT_EQ(show.timeline.phase(), ShowPhase::NextReady);

    const FrameSize bigger{1024, 768};
    show.timeline.setFrameSize(bigger);
    show.apply(show.timeline.sizeSettled(100));
    EXPECT_EQ(show.timeline.phase(), ShowPhase::Refreshing);
    ASSERT_TRUE(show.pending);
    EXPECT_EQ(show.pending->picture, 0);
    EXPECT_EQ(show.pending->size, bigger);
    show.decode(200);
    EXPECT_EQ(show.onScreen, (std::vector<int>{0, 0}));
    EXPECT_EQ(show.timeline.phase(), ShowPhase::NextReady);
    EXPECT_EQ(show.timeline.shownSize(), bigger);

    // The kept picture was made for the old size: remade after the change.
    show.timeline.setFrameSize(kScreen);
    show.apply(show.timeline.sizeSettled(300));
    ASSERT_EQ(show.timeline.phase(), ShowPhase::Refreshing);
    const LoadRequest late = *std::exchange(show.pending, std::nullopt);
    show.tick(10000);
    EXPECT_EQ(show.timeline.phase(), ShowPhase::Transition);
    EXPECT_EQ(show.onScreen, (std::vector<int>{0, 0, 1}));
    show.arrived = late.picture;
    show.apply(show.timeline.pictureReady(late.token, true, 10100));
    EXPECT_EQ(show.onScreen.size(), 3u) << "a stale answer reached the screen";
}

TEST(ShowTimeline, StopEndsEveryChange) {
    Show show(2);
    show.apply(show.timeline.start(0));
    show.decode(0);
    const LoadRequest inFlight = *show.pending;
    show.timeline.stop();
    EXPECT_EQ(show.timeline.phase(), ShowPhase::Stopped);
    EXPECT_FALSE(show.timeline.wakeAt());
    show.decode(100);
    show.tick(50000);
    show.apply(show.timeline.transitionDone(50000));
    show.apply(show.timeline.start(50000));
    EXPECT_EQ(show.timeline.phase(), ShowPhase::Stopped);
    EXPECT_EQ(show.onScreen, std::vector<int>{0});
    EXPECT_EQ(show.requests.size(), 2u);
    EXPECT_EQ(show.requests.back().token, inFlight.token);
}

} // namespace
