#include "showcore/PrintableName.h"

#include <gtest/gtest.h>

using parvell::show::hasControlCharacters;
using parvell::show::printableName;

TEST(CorePrintableName, EscapesControlsAndKeepsEverythingElse) {
    struct Case {
        std::string stored;
        std::string printed;
        bool controls;
    };
    const Case cases[] = {
        {"photo.jpg", "photo.jpg", false},
        {"", "", false},
        {"\xc3\xa9t\xc3\xa9.png", "\xc3\xa9t\xc3\xa9.png", false},
        {"a\x1b[2Jb", "a\\x1b[2Jb", true},
        {std::string("nul\0x", 5), "nul\\x00x", true},
        {"tab\there\n", "tab\\x09here\\x0a", true},
        {"del\x7f", "del\\x7f", true},
        // C1 controls are characters U+0080..U+009F, two bytes in UTF-8.
        {"csi\xc2\x9b", "csi\\x9b", true},
        {"nbsp\xc2\xa0", "nbsp\xc2\xa0", false},
        // Bytes that are no UTF-8 are no controls either, but they never
        // reach the terminal as they are.
        {"bad\x9b", "bad\xef\xbf\xbd", false},
        {"cut\xe2\x82", "cut\xef\xbf\xbd\xef\xbf\xbd", false},
        {"overlong\xc0\xaf", "overlong\xef\xbf\xbd\xef\xbf\xbd", false},
        {"surrogate\xed\xa0\x80", "surrogate\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", false},
        {"emoji\xf0\x9f\x98\x80", "emoji\xf0\x9f\x98\x80", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(printableName(c.stored), c.printed);
        EXPECT_EQ(hasControlCharacters(c.stored), c.controls);
    }
}
