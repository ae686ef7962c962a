/*
 * Checks the caption shown with a picture: its text, the dates it may hold and the rectangle it
 * fills. withCaptions supplies options with two dated pictures, from which captionText takes a
 * name, a date or nothing. The rectangle depends on captionTextHeight, since half of that height
 * is the margin. PrintTo is declared in Rect's own namespace because googletest looks it up there
 * when a comparison fails.
 */
#include "showcore/Caption.h"

#include <gtest/gtest.h>

#include <ostream>

namespace parvell::show {
// Rectangles print as test_placement.cpp prints them.
void PrintTo(const Rect& r, std::ostream* out);
} // namespace parvell::show

using namespace parvell::show;

namespace {

ShowOptions withCaptions(CaptionKind kind) {
    ShowOptions o;
    o.captions = kind;
    o.captionDates = {{"IMG_0001.jpg", "2024-05-03"}, {"tree.png", "2019-12-24"}};
    return o;
}

TEST(CaptionText, NamesLoseFolderAndLastExtensionDatesComeFromTheList) {
    const ShowOptions byName = withCaptions(CaptionKind::Name);
    const struct {
        const char* stored;
        const char* name;
    } names[] = {
        {"IMG_0001.jpg", "IMG_0001"},     {"archive.tar.gz", "archive.tar"},
        {"no extension", "no extension"}, {"folder/inner.png", "inner"},
        {"C:\\Pictures\\win.bmp", "win"}, {"dots.in/folder", "folder"},
        {".hidden", ".hidden"},           {"Été à Paris.jpeg", "Été à Paris"},
        {"trailing.", "trailing"},        {"", ""},
    };
    // Both slash and backslash end a folder. The dot in "dots.in/folder" lies in the folder part,
    // so nothing is cut, and the leading dot of ".hidden" starts no extension.
    for (const auto& n : names)
        EXPECT_EQ(captionText(byName, n.stored), n.name) << n.stored;

    const ShowOptions byDate = withCaptions(CaptionKind::Date);
    EXPECT_EQ(captionText(byDate, "IMG_0001.jpg"), "2024-05-03");
    EXPECT_EQ(captionText(byDate, "tree.png"), "2019-12-24");
    EXPECT_EQ(captionText(byDate, "TREE.png"), "") << "names are matched as stored";
    EXPECT_EQ(captionText(byDate, "missing.jpg"), "");
    EXPECT_EQ(captionText(withCaptions(CaptionKind::None), "tree.png"), "");
}

TEST(IsoDate, OnlyDaysOfTheCalendarInTheOneForm) {
    EXPECT_EQ(parseIsoDate("2024-05-03"), (CalendarDate{2024, 5, 3}));
    EXPECT_EQ(parseIsoDate("2024-02-29"), (CalendarDate{2024, 2, 29}));
    EXPECT_EQ(parseIsoDate("2000-02-29"), (CalendarDate{2000, 2, 29}));
    EXPECT_EQ(parseIsoDate("0001-01-01"), (CalendarDate{1, 1, 1}));
    EXPECT_EQ(parseIsoDate("9999-12-31"), (CalendarDate{9999, 12, 31}));
    // 1900 is divisible by 100 but not by 400, so it has no 29 February, unlike 2000. The later
    // strings have a wrong length, separator or character.
    for (const char* bad : {"1900-02-29", "2023-02-29", "2024-04-31", "2024-00-10", "2024-13-01",
                            "2024-01-00", "2024-01-32", "0000-01-01", "2024-5-03", "2024/05/03",
                            "2024-05-03 ", " 2024-05-03", "2024-05-0x", "+024-05-03", ""})
        EXPECT_FALSE(parseIsoDate(bad).has_value()) << bad;
}

TEST(CaptionLayout, BottomRightWithAMarginOfHalfTheTextHeight) {
    // The shorter side decides, so both orientations of 1920 x 1080 give the same height.
    EXPECT_EQ(captionTextHeight({1920, 1080}), 36);
    EXPECT_EQ(captionTextHeight({1080, 1920}), 36);
    EXPECT_EQ(captionTextHeight({320, 200}), 12) << "never below 12";
    EXPECT_EQ(captionTextHeight({}), 12);

    // At 320 x 200 the text height is 12 and the margin 6: a 100 x 14 caption starts at 320 - 6 -
    // 100 = 214 and 200 - 6 - 14 = 180. A width of 310 still leaves x = 4, but 400 would start
    // left of the frame, so x becomes 0 and the width 320.
    const struct {
        Size frame, caption;
        Rect expected;
    } cases[] = {
        // A margin of 18 from the right and the bottom.
        {{1920, 1080}, {200, 40}, {1702, 1022, 200, 40}},
        {{320, 200}, {100, 14}, {214, 180, 100, 14}},
        // Too wide for the frame: its start stays, the rest is cut.
        {{320, 200}, {400, 14}, {0, 180, 320, 14}},
        {{320, 200}, {310, 14}, {4, 180, 310, 14}},
        {{320, 200}, {100, 300}, {214, 0, 100, 200}},
        {{}, {100, 14}, {}},
        {{320, 200}, {}, {}},
    };
    for (const auto& c : cases) {
        const Rect r = captionRect(c.frame, c.caption);
        EXPECT_EQ(r, c.expected) << c.frame.width << "x" << c.frame.height;
        // An empty rectangle has no area to keep inside the frame.
        if (!r.isEmpty()) {
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.width, c.frame.width);
            EXPECT_LE(r.y + r.height, c.frame.height);
        }
    }
}

} // namespace
