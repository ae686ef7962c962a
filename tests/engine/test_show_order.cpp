/*
 * Draws indexes from a ShowOrder, in sequence or shuffled by a seed, and checks how one round
 * joins the next and how removals thin the rounds.
 */
#include "engine/ShowOrder.h"

#include <gtest/gtest.h>

#include <QSet>

using parvell::engine::ShowOrder;

namespace {

TEST(ShowOrder, ArchiveOrderRepeats) {
    ShowOrder order(3, false);
    QList<int> seen;
    for (int i = 0; i < 7; ++i)
        seen << order.next();
    EXPECT_EQ(seen, (QList<int>{0, 1, 2, 0, 1, 2, 0}));
}

TEST(ShowOrder, RandomRoundsShowEachPictureOnceAndNeverTwiceInARow) {
    for (quint32 seed = 1; seed <= 50; ++seed) {
        ShowOrder order(5, true, seed);
        // Kept across rounds, so the last picture of one round is also compared with the first of
        // the next; -1 equals no index, so the first draw passes.
        int previous = -1;
        for (int round = 0; round < 6; ++round) {
            QSet<int> inRound;
            for (int i = 0; i < 5; ++i) {
                const int n = order.next();
                ASSERT_GE(n, 0);
                ASSERT_LT(n, 5);
                EXPECT_FALSE(inRound.contains(n)) << "seed " << seed;
                EXPECT_NE(n, previous) << "seed " << seed;
                inRound.insert(n);
                previous = n;
            }
        }
    }
}

TEST(ShowOrder, RandomOrderIsNotFixed) {
    QSet<QList<int>> rounds;
    for (quint32 seed = 1; seed <= 20; ++seed) {
        ShowOrder order(6, true, seed);
        QList<int> r;
        for (int i = 0; i < 6; ++i)
            r << order.next();
        rounds.insert(r);
    }
    // Six pictures have 720 orders, so some seeds may coincide; a shuffle ignoring its seed would
    // leave one entry.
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
    // Taking out the last picture returns false, and next() then gives -1 instead of an index.
    EXPECT_FALSE(order.remove(2));
    EXPECT_EQ(order.next(), -1);
    EXPECT_EQ(ShowOrder(0, true).next(), -1);
}

} // namespace
