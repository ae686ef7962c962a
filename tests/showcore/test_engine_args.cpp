/*
 * Checks how the engine's command line, and the window ids in it, are read. One shared table of
 * argument cases goes through the parser twice, once for each platform, with the case's own
 * environment, and one helper compares the results. A second table holds id texts against the id
 * parser alone, including what it leaves in the caller's variable on failure. Both are
 * parameterized suites, so each row runs and reports as a separate test.
 */
#include "cases/ArgumentCases.h"

#include <showcore/EngineArgs.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using namespace parvell::test;
using parvell::show::EngineArgs;
using parvell::show::EnginePlatform;
using parvell::show::parseEngineArgs;
using parvell::show::parseWindowId;

namespace {

void expectOutcome(const EngineArgs& got, const ArgumentOutcome& want) {
    // The modes are compared by the names modeName gives them, so a mismatch prints words instead
    // of numbers, with the parser's own error text beside it.
    EXPECT_STREQ(modeName(got.mode), modeName(want.mode)) << got.error;
    EXPECT_EQ(got.window, want.window);
    EXPECT_EQ(got.root, want.root);
    EXPECT_EQ(got.error, want.error);
}

class ArgumentTable : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTable, ReadOnLinux) {
    const ArgumentCase& c = GetParam();
    expectOutcome(parseEngineArgs(c.args, EnginePlatform::Linux, c.environment), c.onLinux);
}

TEST_P(ArgumentTable, ReadOnWindows) {
    const ArgumentCase& c = GetParam();
    expectOutcome(parseEngineArgs(c.args, EnginePlatform::Windows, c.environment), c.onWindows);
}

INSTANTIATE_TEST_SUITE_P(Arguments, ArgumentTable, ::testing::ValuesIn(argumentCases()),
                         [](const auto& info) { return argumentCaseName(info.param, info.index); });

struct IdCase {
    const char* text;
    bool ok;
    // Compared only when ok is true; the refused rows put 0 here as filler.
    std::uint64_t id;
};

class WindowIdText : public ::testing::TestWithParam<IdCase> {};

TEST_P(WindowIdText, IsReadAsXAndWindowsWriteIt) {
    const IdCase& c = GetParam();
    // A start value that no row expects as its id, so a write on failure shows: if "0" were
    // refused but still stored, the check below would see 0 instead of 0xfeed.
    constexpr std::uint64_t kUntouched = 0xfeed;
    std::uint64_t id = kUntouched;
    EXPECT_EQ(parseWindowId(c.text, &id), c.ok) << '"' << c.text << '"';
    // A failed read leaves the caller's value: /c keeps its owner at 0.
    EXPECT_EQ(id, c.ok ? c.id : kUntouched) << '"' << c.text << '"';
}

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Texts, WindowIdText,
    ::testing::Values(
        IdCase{"1", true, 1}, IdCase{"0012", true, 12}, IdCase{"0x3a00007", true, 0x3a00007},
        IdCase{"0XfF", true, 255}, IdCase{"18446744073709551615", true, kMax},
        IdCase{"0xffffffffffffffff", true, kMax}, IdCase{"0x0000000000000000001", true, 1},
        // Past 64 bits, by one.
        IdCase{"18446744073709551616", false, 0}, IdCase{"0x10000000000000000", false, 0},
        // Zero is no window.
        IdCase{"0", false, 0}, IdCase{"000", false, 0}, IdCase{"0x0", false, 0},
        // Only the number, in one of the two ways.
        IdCase{"", false, 0}, IdCase{"0x", false, 0}, IdCase{"x12", false, 0},
        IdCase{" 12", false, 0}, IdCase{"12 ", false, 0}, IdCase{"1 2", false, 0},
        IdCase{"+12", false, 0}, IdCase{"-12", false, 0}, IdCase{"0x-1", false, 0},
        IdCase{"0x+1", false, 0}, IdCase{"12ab", false, 0}, IdCase{"0x1g", false, 0},
        IdCase{"0x0x12", false, 0}, IdCase{"0b101", false, 0}, IdCase{"1e3", false, 0},
        IdCase{"\xef\xbc\x91\xef\xbc\x92", false, 0}));

} // namespace
