// The order of pictures on each screen of both engines. Several monitors
// cannot be had under Wine or on one Xvfb screen, so this is where a
// picture of its own per screen is checked.
#include "showcore/ScreenOrder.h"

#include <gtest/gtest.h>

#include <vector>

using parvell::show::ScreenOrder;
using parvell::show::screenSeed;

namespace {

std::vector<int> firstOf(ScreenOrder& order, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(order.next());
    return out;
}

struct OffsetCase {
    int count, screen;
    bool own;
    std::vector<int> expected;
};

class ScreenOrderOffset : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(ScreenOrderOffset, StartsWhereItsScreenSays) {
    const OffsetCase& c = GetParam();
    ScreenOrder order(c.count, false, 1u, c.screen, c.own);
    EXPECT_EQ(firstOf(order, int(c.expected.size())), c.expected);
}

INSTANTIATE_TEST_SUITE_P(ArchiveOrder, ScreenOrderOffset,
                         ::testing::Values(
                             // Every screen alike without the option.
                             OffsetCase{4, 2, false, {0, 1, 2, 3, 0}},
                             // Screen k starts k pictures on and keeps the archive order round.
                             OffsetCase{4, 0, true, {0, 1, 2, 3, 0}},
                             OffsetCase{4, 1, true, {1, 2, 3, 0, 1}},
                             OffsetCase{4, 3, true, {3, 0, 1, 2, 3}},
                             // More screens than pictures: the start goes round too.
                             OffsetCase{3, 4, true, {1, 2, 0, 1}},
                             // One picture, or none, whatever the screen.
                             OffsetCase{1, 3, true, {0, 0}}, OffsetCase{0, 2, true, {-1}}));

TEST(ScreenOrder, RandomOrderIsTheSeedsAloneOnEveryScreen) {
    // The shuffle of a screen is its seed's; which screen it is changes
    // nothing (each screen gets a seed of its own).
    ScreenOrder first(20, true, 7u, 0, true), third(20, true, 7u, 2, true);
    EXPECT_EQ(firstOf(first, 40), firstOf(third, 40));
    ScreenOrder other(20, true, 8u, 0, true), again(20, true, 7u, 0, true);
    EXPECT_NE(firstOf(other, 20), firstOf(again, 20));
}

TEST(ScreenOrder, ScreensShareTheShowsSeedUnlessEachHasItsOwnPicture) {
    EXPECT_EQ(screenSeed(7u, 0, false), 7u);
    EXPECT_EQ(screenSeed(7u, 2, false), 7u);
    // Own pictures in random order: a shuffle of its own on every screen.
    EXPECT_EQ(screenSeed(7u, 0, true), 7u);
    EXPECT_NE(screenSeed(7u, 1, true), screenSeed(7u, 2, true));
    EXPECT_NE(screenSeed(7u, 1, true), 7u);
}

TEST(ScreenOrder, PicturesDroppedBeforeTheStartAreNeverShown) {
    ScreenOrder order(4, false, 1u, 1, true);
    EXPECT_TRUE(order.remove(2));
    EXPECT_EQ(firstOf(order, 4), (std::vector<int>{1, 3, 0, 1}));
}

} // namespace
