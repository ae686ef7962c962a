// The reading rules of project files and "Options.ini".

#include "showcore/IniText.h"

#include <gtest/gtest.h>

using parvell::show::IniText;

namespace {

std::string valueOf(const std::string& text, const char* section, const char* key) {
    return IniText::parse(text).readString(section, key, "<none>");
}

} // namespace

TEST(CoreIniText, LinesEndAtCarriageReturnsAndLineFeedsAndTheFileAtCtrlZ) {
    struct Case {
        const char* what;
        std::string text;
        const char* key;
        const char* expected;
    };
    // The Ctrl+Z mid-value literal is split because a hex escape takes in every hex digit that
    // follows: "\x1a3" would be one escape, not Ctrl+Z and a "3".
    const Case cases[] = {
        {"CR LF", "[S]\r\nA=1\r\nB=2\r\n", "B", "2"},
        {"LF alone", "[S]\nA=1\nB=2", "B", "2"},
        {"CR alone", "[S]\rA=1\rB=2\r", "B", "2"},
        {"LF CR is two line ends", "[S]\n\rB=2\n\r", "B", "2"},
        {"value keeps blanks and =", "[S]\r\nA= x=y \r\n", "A", " x=y "},
        {"empty value", "[S]\r\nA=\r\n", "A", ""},
        {"Ctrl+Z ends the file", std::string("[S]\r\nA=1\x1a\r\nB=2\r\n"), "B", "<none>"},
        {"Ctrl+Z mid-value",
         std::string("[S]\r\nA=12\x1a"
                     "3\r\n"),
         "A", "12"},
        {"blanks around = make another key", "[S]\r\nA = 1\r\n", "A", "<none>"},
        {"the key with its blank", "[S]\r\nA = 1\r\n", "A ", " 1"},
        {"first line of a key wins", "[S]\r\nA=1\r\na=2\r\n", "A", "1"},
        {"keys ignore case", "[S]\r\nnumber=3\r\n", "NUMBER", "3"},
        {"lines before any section are ignored", "A=0\r\n[S]\r\n", "A", "<none>"},
        {"a line without = is kept but is no key", "[S]\r\nA\r\nA=5\r\n", "A", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(valueOf(c.text, "S", c.key), c.expected);
    }
}

TEST(CoreIniText, SectionsIgnoreCaseAndOnlyTheFirstOfOneNameCounts) {
    // The header's name runs to the line's last bracket, so "[x]y]" names "x]y". The closing "["
    // has no end bracket and is therefore an ordinary line of the section before it.
    const IniText ini = IniText::parse("[Opt]\r\nA=1\r\n[OTHER]\r\nB=2\r\n[opt]\r\nA=9\r\nC=3\r\n"
                                       "[x]y]\r\nD=4\r\n[]\r\nE=5\r\n[\r\n");
    EXPECT_EQ(ini.readString("OPT", "A", "-"), "1");
    EXPECT_EQ(ini.readString("opt", "C", "-"), "-") << "the repeated section's lines are dropped";
    EXPECT_EQ(ini.readString("other", "B", "-"), "2");
    EXPECT_EQ(ini.readString("x]y", "D", "-"), "4");
    EXPECT_EQ(ini.readString("", "E", "-"), "5") << "[] is a section with an empty name";
    EXPECT_EQ(ini.readString("missing", "A", "-"), "-");
    // Four, not five: the second "[opt]" adds no section of its own, and its lines are not joined
    // to the first one either.
    ASSERT_EQ(ini.sections().size(), 4u);
    EXPECT_EQ(ini.sections()[0].lines, (std::vector<std::string>{"A=1"}));
    EXPECT_EQ(ini.sections()[3].lines, (std::vector<std::string>{"E=5", "["}));
}

// Only the first 255 bytes of a line count: a longer line is cut, and what
// follows on that line is not read as a line of its own.
TEST(CoreIniText, OnlyTheFirst255BytesOfALineCount) {
    // "A=" and 253 bytes make exactly 255, the longest line that is kept whole. The B line has the
    // same length before "tail=x", so only that tail is lost.
    const std::string value253(253, 'v');
    const std::string text = "[S]\r\nA=" + value253 + "\r\nB=" + value253 + "tail=x\r\n[" +
                             std::string(300, 'n') + "]\r\nC=1\r\n";
    const IniText ini = IniText::parse(text);
    EXPECT_EQ(ini.readString("S", "A", "-"), value253);
    EXPECT_EQ(ini.readString("S", "B", "-"), value253);
    EXPECT_EQ(ini.readString("S", "tail", "-"), "-");
    // The long section name lost its "]" to the cut, so it is a line of S.
    EXPECT_EQ(ini.readString("S", "C", "-"), "1");
}

TEST(CoreIniText, IntegersFollowTheProjectFileRules) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // The result -99 means the default came back, as no text here spells that number. Decimal must
    // fit a signed 32-bit integer, while hex may fill all 32 bits: "$FFFFFFFF" is -1, but
    // "2147483648" fails. Leading blanks are skipped; a leading tab or a trailing blank spoils the
    // number.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"  42", 42},
        {"+7", 7},
        {"-7", -7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", -99},
        {"-2147483649", -99},
        {"99999999999999999999", -99},
        {"$FF", 255},
        {"0xff", 255},
        {"0XFF", 255},
        {"$FFFFFFFF", -1},
        {"-$10", -16},
        {"$100000000", -99},
        {"0x", -99},
        {"$", -99},
        {"", -99},
        {" ", -99},
        {"-", -99},
        {"42 ", -99},
        {"4 2", -99},
        {"1.5", -99},
        {"abc", -99},
        {"ff", -99},
        {"\t1", -99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IniText::parseInteger(c.text, -99), c.value);
    }
    // Any integer but 0 is true, hence T=2. X is read with both defaults, since a single call
    // could not tell a parsed value from the default.
    const IniText ini = IniText::parse("[S]\r\nN=12\r\nF=0\r\nT=2\r\nX=yes\r\n");
    EXPECT_EQ(ini.readInteger("S", "N", 1), 12);
    EXPECT_EQ(ini.readInteger("S", "missing", 5), 5);
    EXPECT_FALSE(ini.readBool("S", "F", true));
    EXPECT_TRUE(ini.readBool("S", "T", false));
    EXPECT_TRUE(ini.readBool("S", "X", true)) << "no integer: the default";
    EXPECT_FALSE(ini.readBool("S", "X", false));
}

TEST(CoreIniText, AFoldOfItsOwnDecidesWhatCaseMeans) {
    // The default folds ASCII letters only; a caller may fold more.
    const std::string text = "[\xc3\x89t\xc3\xa9]\r\nK=1\r\n";
    // The accented letters differ in their second byte, 0x89 against 0xA9, and the ASCII fold
    // leaves both alone. The next lookup differs only in "t" and "T", so it succeeds.
    EXPECT_EQ(IniText::parse(text).findSection("\xc3\xa9t\xc3\xa9"), nullptr);
    EXPECT_NE(IniText::parse(text).findSection("\xc3\x89T\xc3\xa9"), nullptr);
    // Folding every name to one string makes any lookup match, which shows that findSection uses
    // the fold given to parse.
    const auto foldEverything = [](std::string_view) { return std::string("same"); };
    EXPECT_NE(IniText::parse(text, foldEverything).findSection("anything"), nullptr);
}
