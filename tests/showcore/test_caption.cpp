#include "showcore/Caption.h"
#include "showcore/CaptionLook.h"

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

TEST(CaptionLayout, TheTextHeightFollowsTheScreen) {
    EXPECT_EQ(captionTextHeight({1920, 1080}), 36);
    EXPECT_EQ(captionTextHeight({1080, 1920}), 36);
    EXPECT_EQ(captionTextHeight({320, 200}), 12) << "never below 12";
    EXPECT_EQ(captionTextHeight({}), 12);
}

// In the frame's corner, where a caption goes when its picture has no room
// for it: bottom right with a margin of half the text height.
TEST(CaptionLayout, InTheFramesCornerWithAMarginOfHalfTheTextHeight) {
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
        const Rect whole{0, 0, c.frame.width, c.frame.height};
        const Rect r = captionRect(c.frame, whole, c.caption);
        EXPECT_EQ(r, c.expected) << c.frame.width << "x" << c.frame.height;
        if (!r.isEmpty()) {
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.width, c.frame.width);
            EXPECT_LE(r.y + r.height, c.frame.height);
        }
    }
}

PlacementOptions fitted() {
    PlacementOptions o;
    o.center = o.stretch = o.keepAspect = true;
    return o;
}
PlacementOptions centred() {
    PlacementOptions o;
    o.center = true;
    return o;
}
PlacementOptions filled() {
    PlacementOptions o;
    o.fill = true;
    return o;
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The caption belongs to its picture: the bottom right of the part of it on
// the screen, 18 pixels in (half the text height of a 1920 x 1080 screen).
TEST(CaptionLayout, InTheBottomRightCornerOfThePictureOnTheScreen) {
    const Size screen{1920, 1080};
    const Size caption{300, 60};
    const Rect corner{1602, 1002, 300, 60}; // the screen's
    const struct {
        const char* what;
        Size picture;
        PlacementOptions placement;
        bool panZoom;
        Rect expected;
    } cases[] = {
        // Fitted at 1920 x 480, bars above and below.
        {"a letterboxed wide picture", {4000, 1000}, fitted(), false, {1602, 702, 300, 60}},
        // Fitted at 540 x 1080 from x 690, bars at the sides.
        {"a tall picture with side bars", {1000, 2000}, fitted(), false, {912, 1002, 300, 60}},
        // 640 x 480 from (640, 300).
        {"a small centred picture", {640, 480}, centred(), false, {962, 702, 300, 60}},
        // 3240 x 1080 from x -660: the screen is all picture.
        {"a wide picture filling the screen", {3000, 1000}, filled(), false, corner},
        {"a tall picture filling the screen", {1000, 3000}, filled(), false, corner},
        {"a large picture at its own size", {2500, 1500}, centred(), false, corner},
        // No room on 150 x 100 for text and margins: the screen's corner.
        {"a picture too small for its caption", {150, 100}, centred(), false, corner},
        // With pan and zoom only the part every view shows: 640 x 480
        // loses 84 / 63 pixels on the left and top and 84 / 63 on the
        // right and bottom, whichever way it moves.
        {"a small centred picture that pans and zooms",
         {640, 480},
         centred(),
         true,
         {878, 639, 300, 60}},
        {"a letterboxed picture that pans and zooms",
         {4000, 1000},
         fitted(),
         true,
         {1351, 639, 300, 60}},
        // 250 x 200 holds a caption, its steady part (184 x 146) does not.
        {"a picture whose steady part is too small", {250, 200}, centred(), true, corner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Rect placed = placePicture(c.picture, screen, c.placement);
        const Rect area = captionArea(screen, placed, c.panZoom);
        const Rect at = captionRect(screen, area, caption);
        EXPECT_EQ(at, c.expected);
        EXPECT_TRUE(inside(at, area));
        if (!(at == corner)) {
            EXPECT_TRUE(inside(at, visiblePart(placed, screen))) << "on the picture";
        }
        // The text's width limit comes from the same area: the widest
        // caption it allows still fits there.
        const int textHeight = captionTextHeight(screen);
        const Size widest{captionTextWidthLimit(area.size(), textHeight) +
                              2 * captionPaddingX(textHeight),
                          caption.height};
        const Rect wide = captionRect(screen, area, widest);
        EXPECT_TRUE(inside(wide, area));
        EXPECT_EQ(wide.x + wide.width, at.x + at.width) << "still at the area's right";
    }
}

// A picture's area holds captions of the width it allows; one that came out
// larger after all (a font taller than its height) goes to the screen's
// corner rather than over the picture's edge.
TEST(CaptionLayout, ACaptionLargerThanItsPictureGoesToTheScreensCorner) {
    const Size screen{1920, 1080};
    const Rect area = captionArea(screen, {640, 300, 640, 480}, false);
    ASSERT_EQ(area, (Rect{640, 300, 640, 480}));
    EXPECT_EQ(captionRect(screen, area, {605, 60}), (Rect{1297, 1002, 605, 60}));
    EXPECT_EQ(captionRect(screen, area, {300, 445}), (Rect{1602, 617, 300, 445}));
    EXPECT_EQ(captionRect(screen, area, {604, 444}), (Rect{658, 318, 604, 444})) << "just fits";
    EXPECT_EQ(captionArea(screen, {3000, 3000, 100, 100}, false), (Rect{0, 0, 1920, 1080}))
        << "a picture off the screen";
    EXPECT_EQ(captionArea({}, {0, 0, 100, 100}, false), Rect{});
}

} // namespace
