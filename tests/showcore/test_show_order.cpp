/*
 * Checks the picture indices that next() hands out, in archive order and shuffled, and how
 * remove() changes them. Each test builds its own orders, so no position or removal carries over
 * from one test to another.
 */
#include "showcore/ShowOrder.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using parvell::show::ShowOrder;

namespace {

TEST(ShowOrder, ArchiveOrderRepeats) {
    ShowOrder order(3, false);
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i)
        seen.push_back(order.next());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
}

TEST(ShowOrder, RandomRoundsShowEachPictureOnceAndNeverTwiceInARow) {
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        ShowOrder order(5, true, seed);
        // Kept outside the round loop so that a round's first picture is also compared with the
        // last of the round before; -1 equals no index.
        int previous = -1;
        for (int round = 0; round < 6; ++round) {
            std::set<int> inRound;
            for (int i = 0; i < 5; ++i) {
                const int n = order.next();
                ASSERT_GE(n, 0);
                ASSERT_LT(n, 5);
                EXPECT_FALSE(inRound.count(n)) << "seed " << seed;
                EXPECT_NE(n, previous) << "seed " << seed;
                inRound.insert(n);
                previous = n;
            }
        }
    }
}

TEST(ShowOrder, RandomOrderIsNotFixed) {
    std::set<std::vector<int>> rounds;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        ShowOrder order(6, true, seed);
        std::vector<int> r;
        for (int i = 0; i < 6; ++i)
            r.push_back(order.next());
        rounds.insert(r);
    }
    // The set merges equal rounds, so a few seeds may coincide, while a fixed order would leave
    // just one entry.
    EXPECT_GT(rounds.size(), 10);
}

TEST(ShowOrder, RemovedPicturesAreSkippedUntilNoneIsLeft) {
    ShowOrder order(3, false);
    EXPECT_EQ(order.next(), 0);
    EXPECT_TRUE(order.remove(1));
    EXPECT_EQ(order.next(), 2);
    EXPECT_EQ(order.next(), 0);
    EXPECT_TRUE(order.remove(0));
    EXPECT_EQ(order.next(), 2);
    // False because this takes the last picture; from then on next() gives -1.
    EXPECT_FALSE(order.remove(2));
    EXPECT_EQ(order.next(), -1);
    EXPECT_EQ(ShowOrder(0, true).next(), -1);
}

} // namespace
