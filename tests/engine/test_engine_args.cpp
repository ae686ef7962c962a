/*
 * Checks how a command line, together with a window value from the environment, turns into a mode,
 * a window id and a root flag. The rows of the table at the end each go through the same
 * parameterised test, which parses the row and compares the whole outcome. Rows share no state, so
 * their order is free.
 */
#include "engine/EngineArgs.h"

#include <gtest/gtest.h>

using parvell::engine::EngineArgs;
using parvell::engine::parseEngineArgs;
using Mode = EngineArgs::Mode;

namespace {

struct ArgCase {
    QStringList args;
    // Raw text, left for the parser to read. An unusable value is ignored, not an error: "garbage"
    // alone gives About, and beside -root it leaves root set.
    QByteArray env;
    Mode mode;
    // 0 means no window was named, which is why "-window-id 0" is expected to be Invalid.
    quint64 id;
    // True only while no window is known: -root with "0x400007" expects that id and false here.
    bool root;
};

class EngineArgsTable : public ::testing::TestWithParam<ArgCase> {};

TEST_P(EngineArgsTable, ChoosesModeAndWindow) {
    const ArgCase& c = GetParam();
    const EngineArgs a = parseEngineArgs(c.args, c.env);
    EXPECT_EQ(a.mode, c.mode) << c.args.join(' ').toStdString() << " " << a.error.toStdString();
    EXPECT_EQ(a.windowId, c.id);
    EXPECT_EQ(a.root, c.root);
    // Checks both directions: an Invalid result must carry a reason, and a valid one must leave
    // the error empty.
    EXPECT_EQ(a.mode == Mode::Invalid, !a.error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, EngineArgsTable,
    ::testing::Values(ArgCase{{}, {}, Mode::About, 0, false},
                      ArgCase{{"/c"}, {}, Mode::About, 0, false},
                      ArgCase{{"/c:1234"}, {}, Mode::About, 0, false},
                      ArgCase{{"/s"}, {}, Mode::FullScreen, 0, false},
                      ArgCase{{"/S"}, {}, Mode::FullScreen, 0, false},
                      ArgCase{{"-s"}, {}, Mode::FullScreen, 0, false},
                      // An explicit mode wins over the environment.
                      ArgCase{{"/s"}, "0x400007", Mode::FullScreen, 0, false},
                      ArgCase{{"/p", "1234"}, {}, Mode::Embedded, 1234, false},
                      ArgCase{{"/p:1234"}, {}, Mode::Embedded, 1234, false},
                      ArgCase{{"-window-id", "0x3a00007"}, {}, Mode::Embedded, 0x3a00007, false},
                      ArgCase{{"-window-id", "61865991"}, {}, Mode::Embedded, 61865991, false},
                      ArgCase{{"-root"}, {}, Mode::Embedded, 0, true},
                      // As xscreensaver runs it: -root, and its window named.
                      ArgCase{{"-root"}, "0x400007", Mode::Embedded, 0x400007, false},
                      ArgCase{{"-root"}, "garbage", Mode::Embedded, 0, true},
                      ArgCase{{}, "0x400007", Mode::Embedded, 0x400007, false},
                      ArgCase{{}, "garbage", Mode::About, 0, false},
                      ArgCase{{"--window"}, {}, Mode::Window, 0, false},
                      ArgCase{{"/p"}, {}, Mode::Invalid, 0, false},
                      ArgCase{{"-window-id", "0"}, {}, Mode::Invalid, 0, false},
                      ArgCase{{"-window-id", "12ab"}, {}, Mode::Invalid, 0, false},
                      ArgCase{{"-window-id", "-5"}, {}, Mode::Invalid, 0, false},
                      ArgCase{{"--frobnicate"}, {}, Mode::Invalid, 0, false}));

} // namespace
