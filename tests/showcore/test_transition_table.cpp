/*
 * Checks the effect table and the functions that choose from it. effectForTransition turns an
 * option value and a generator into a table index, or -1 for a cut, and transitionMilliseconds
 * turns a show time in seconds into a length. chooseTransition is then held to the two combined.
 * The generators have fixed seeds, so a failure repeats on the next run.
 */
#include "showcore/EffectChoice.h"
#include "showcore/EffectTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace parvell::show;

namespace {

TEST(TransitionTable, EveryEffectHasItsOwnNameAndShader) {
    const auto& effects = effectTable();
    ASSERT_EQ(effects.size(), 127u);
    // Sets drop duplicates, so 127 entries after 127 inserts mean that no name or body occurs
    // twice.
    std::set<std::string> names, bodies;
    for (const auto& e : effects) {
        EXPECT_FALSE(e.name.empty());
        names.insert(e.name);
        bodies.insert(e.body);
    }
    EXPECT_EQ(names.size(), 127u);
    EXPECT_EQ(bodies.size(), 127u);
}

TEST(TransitionTable, OptionValuesMapToEffects) {
    std::mt19937 rng(7);
    std::set<int> used;
    for (int t = 0; t <= 127; ++t) {
        const int e = effectForTransition(t, rng);
        ASSERT_GE(e, 0) << t;
        ASSERT_LT(e, 127) << t;
        used.insert(e);
    }
    // 68 repeats 67, so 128 positions cover the 127 effects exactly.
    EXPECT_EQ(used.size(), 127u);
    EXPECT_EQ(effectForTransition(68, rng), effectForTransition(67, rng));
    // After the repeated value the index lags the option value by one.
    EXPECT_EQ(effectForTransition(69, rng), 68);
    // 128 is not in this list because it asks for a random effect.
    for (int cut : {-1, 129, 130, -5, 1000})
        EXPECT_EQ(effectForTransition(cut, rng), -1) << cut;
}

TEST(TransitionTable, RandomPicksVaryAndStayInRange) {
    std::mt19937 rng(3);
    std::set<int> picked;
    for (int i = 0; i < 500; ++i) {
        const int e = effectForTransition(128, rng);
        ASSERT_GE(e, 0);
        ASSERT_LT(e, 127);
        picked.insert(e);
    }
    // An even choice would miss only two or three of the 127 effects in 500 draws, so 100 leaves
    // wide room.
    EXPECT_GT(picked.size(), 100u);
}

TEST(TransitionTable, DurationIsAThirdOfTheShowTimeWithinBounds) {
    // A third would be 3333, which the upper bound cuts to 2000; one second would give 333, which
    // the lower bound lifts to 400.
    EXPECT_EQ(transitionMilliseconds(10), 2000);
    EXPECT_EQ(transitionMilliseconds(3), 1000);
    EXPECT_EQ(transitionMilliseconds(2), 666);
    EXPECT_EQ(transitionMilliseconds(1), 400);
    EXPECT_EQ(transitionMilliseconds(0), 400);
    EXPECT_EQ(transitionMilliseconds(240), 2000);
}

// A change takes one draw from the generator, and its length is that of
// the effect this draw gave: about a second for an effect, none for a cut.
TEST(TransitionTable, AChangeLastsAsLongAsTheEffectItDrew) {
    for (const int transition : {0, 5, 67, 68, 127, 128, 129, -1}) {
        for (const int showSeconds : {1, 2, 10}) {
            SCOPED_TRACE(testing::Message() << transition << " " << showSeconds);
            std::mt19937 rng(11), sameRng(11);
            for (int i = 0; i < 20; ++i) {
                const TransitionChoice choice = chooseTransition(transition, showSeconds, rng);
                const int effect = effectForTransition(transition, sameRng);
                ASSERT_EQ(choice.effect, effect);
                ASSERT_EQ(choice.milliseconds,
                          effect < 0 ? 0 : transitionMilliseconds(showSeconds));
                // Comparing generator states also catches an extra draw that left the effect
                // unchanged.
                ASSERT_TRUE(rng == sameRng) << "drew more than once";
            }
        }
    }
}

} // namespace
