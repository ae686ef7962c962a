#include "winengine/EngineArgs.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <ostream>
#include <string>
#include <vector>

using parvell::win::EngineArgs;
using parvell::win::parseEngineArgs;
using Mode = EngineArgs::Mode;

namespace {

struct ArgsCase {
    std::vector<std::wstring> args;
    Mode mode;
    std::uint64_t window;
};

// The arguments as typed, for test names and failure messages.
void PrintTo(const ArgsCase& c, std::ostream* os) {
    *os << '"';
    for (std::size_t i = 0; i < c.args.size(); ++i) {
        if (i)
            *os << ' ';
        for (wchar_t ch : c.args[i])
            *os << (ch < 128 ? char(ch) : '?');
    }
    *os << '"';
}

class WinEngineArgs : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(WinEngineArgs, ReadAsWindowsPassesThem) {
    const ArgsCase& c = GetParam();
    const EngineArgs a = parseEngineArgs(c.args);
    EXPECT_EQ(a.mode, c.mode);
    EXPECT_EQ(a.window, c.window);
    EXPECT_EQ(a.error.empty(), c.mode != Mode::Invalid);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, WinEngineArgs,
    ::testing::Values(
        // What Windows and users start a screensaver with.
        ArgsCase{{}, Mode::Settings, 0}, ArgsCase{{L"/s"}, Mode::FullScreen, 0},
        ArgsCase{{L"-s"}, Mode::FullScreen, 0}, ArgsCase{{L"/S"}, Mode::FullScreen, 0},
        ArgsCase{{L"/p", L"1234"}, Mode::Preview, 1234},
        ArgsCase{{L"/P:0x1a2B"}, Mode::Preview, 0x1a2b}, ArgsCase{{L"/c"}, Mode::Settings, 0},
        ArgsCase{{L"/C:4242"}, Mode::Settings, 4242}, ArgsCase{{L"/c", L"77"}, Mode::Settings, 77},
        // The owner of a settings box is a courtesy: a bad one is dropped.
        ArgsCase{{L"/c:nonsense"}, Mode::Settings, 0},
        // A preview without a window to draw in cannot run.
        ArgsCase{{L"/p"}, Mode::Invalid, 0}, ArgsCase{{L"/p", L"0"}, Mode::Invalid, 0},
        ArgsCase{{L"/p", L"12x"}, Mode::Invalid, 0},
        ArgsCase{{L"/p:99999999999999999999999"}, Mode::Invalid, 0},
        ArgsCase{{L"/x"}, Mode::Invalid, 0}, ArgsCase{{L"/save"}, Mode::Invalid, 0},
        ArgsCase{{L"s"}, Mode::Invalid, 0}, ArgsCase{{L"/s:1"}, Mode::Invalid, 0}),
    [](const auto& info) {
        // "3_p_1234" for {"/p", "1234"}: readable, and unique by the index.
        std::string name = std::to_string(info.index);
        for (const std::wstring& arg : info.param.args) {
            name += '_';
            for (wchar_t c : arg)
                name += std::iswalnum(c) && c < 128 ? char(c) : 'x';
        }
        return name;
    });

} // namespace
