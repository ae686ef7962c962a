#include "showcore/EffectWarmer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

using namespace parvell::show;

namespace {

// What the warmer did with its context, seen from the hooks. There is no
// OpenGL here: the context "made" has no functions, so nothing is drawn,
// which is what a machine without a second context gets too.
struct Seen {
    std::mutex lock;
    std::vector<std::thread::id> begins, ends;
};

EffectWarmer::Hooks hooksInto(Seen& seen, bool made) {
    return {[&seen, made](GlFunctions&) {
                const std::lock_guard lock(seen.lock);
                seen.begins.push_back(std::this_thread::get_id());
                return made;
            },
            [&seen] {
                const std::lock_guard lock(seen.lock);
                seen.ends.push_back(std::this_thread::get_id());
            }};
}

// The context is made once, on a thread of the warmer's own (the window's
// thread is the one it must keep free), and let go there as it ends,
// whether or not it could be made.
TEST(EffectWarmer, MakesItsContextOnceOnItsOwnThreadAndLetsItGoThere) {
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made);
        Seen seen;
        {
            EffectWarmer warmer(hooksInto(seen, made));
            for (int effect = 0; effect < 5; ++effect) {
                warmer.warm(effect, effect % 2 == 0, PixelOrder::Bgra);
                warmer.waitUntilIdle();
            }
        }
        ASSERT_EQ(seen.begins.size(), 1u);
        ASSERT_EQ(seen.ends.size(), 1u);
        EXPECT_NE(seen.begins[0], std::this_thread::get_id());
        EXPECT_EQ(seen.ends[0], seen.begins[0]);
    }
}

// A show whose changes are all cuts never asks: no thread, no context.
TEST(EffectWarmer, MakesNothingUntilAnEffectIsAskedFor) {
    Seen seen;
    {
        EffectWarmer warmer(hooksInto(seen, true));
        warmer.waitUntilIdle();
    }
    EXPECT_TRUE(seen.begins.empty());
    EXPECT_TRUE(seen.ends.empty());
}

} // namespace
