// The show's options as both engines read them from "Options.ini".

#include "showcore/ShowOptions.h"

#include <gtest/gtest.h>

using parvell::show::readShowOptions;
using parvell::show::ShowOptions;

namespace {

// Number must be above 0 or the options are ignored, so tests of single options start with this
// text. It ends with a line break so that a section header can follow directly.
const std::string kHeader = "[Header]\r\nNumber=1\r\n[Files]\r\n0=/p/a.jpg\r\n";

// Shared by the cases where no options are read. The background is opaque black: bgColor 0 has no
// alpha, and backgroundArgb adds 0xFF.
void expectDefaults(const ShowOptions& o) {
    EXPECT_TRUE(o.center);
    EXPECT_FALSE(o.autoSize);
    EXPECT_FALSE(o.stretch);
    EXPECT_FALSE(o.keepAspect);
    EXPECT_FALSE(o.random);
    EXPECT_EQ(o.showSpeed, 10);
    EXPECT_EQ(o.showSeconds(), 10);
    EXPECT_EQ(o.transition, 0);
    EXPECT_EQ(o.bgColor, 0);
    EXPECT_EQ(o.backgroundArgb(), 0xFF000000u);
}

} // namespace

TEST(CoreShowOptions, AFileThatListsNoPicturesHasItsOptionsIgnored) {
    // Center and ShowSpeed differ from their defaults here, so expectDefaults would notice if they
    // were read after all.
    const std::string options = "[Options]\r\nCenter=0\r\nShowSpeed=3\r\nPlatform=Linux\r\n";
    // The count is missing, zero, negative or no integer; each of these means a file without
    // pictures.
    for (const std::string& header :
         {std::string(), std::string("[Header]\r\nNumber=0\r\n"),
          std::string("[Header]\r\nNumber=-4\r\n"), std::string("[Header]\r\nNumber=one\r\n")}) {
        SCOPED_TRACE(header);
        const ShowOptions o = readShowOptions(header + options);
        EXPECT_FALSE(o.optionsRead);
        expectDefaults(o);
        EXPECT_FALSE(o.value("Platform").has_value());
    }
    const ShowOptions none = readShowOptions("");
    EXPECT_FALSE(none.optionsRead);
    expectDefaults(none);
}

TEST(CoreShowOptions, ReadsEveryOptionTheEnginesUse) {
    // Key names are mixed in case on purpose, and Transition is in hex: $80 is 128. BGColor is
    // white, unlike the three colour parts, so the check below shows which of them was used.
    const ShowOptions o = readShowOptions(
        kHeader + "[Options]\r\nOutput=/x/show.scr\r\ncenter=0\r\nAutoSize=1\r\nSTRETCH=1\r\n"
                  "KeepAspect=1\r\nRandom=1\r\nShowSpeed=25\r\nTransition=$80\r\n"
                  "BGColor=16777215\r\nColorR=18\r\nColorG=52\r\nColorB=86\r\n");
    EXPECT_TRUE(o.optionsRead);
    EXPECT_FALSE(o.center);
    EXPECT_TRUE(o.autoSize);
    EXPECT_TRUE(o.stretch);
    EXPECT_TRUE(o.keepAspect);
    EXPECT_TRUE(o.random);
    EXPECT_EQ(o.showSeconds(), 25);
    EXPECT_EQ(o.transition, 128);
    // The colour comes from its parts; the stored BGColor is not trusted.
    EXPECT_EQ(o.bgColor, 0x563412);
    // bgColor keeps red in its lowest byte, ARGB keeps blue there, so the two swap places: 18, 52
    // and 86 are 0x12, 0x34 and 0x56, stored as 0x563412 and shown as 0xFF123456.
    EXPECT_EQ(o.backgroundArgb(), 0xFF123456u);
    const parvell::show::PlacementOptions p = o.placement();
    EXPECT_FALSE(p.center);
    EXPECT_TRUE(p.autoSize && p.stretch && p.keepAspect);
}

TEST(CoreShowOptions, BadValuesGiveTheDefaultsAndTheSpeedStaysInRange) {
    struct Case {
        const char* line;
        int seconds;
        std::int32_t transition;
        bool center;
    };
    // A speed that parses is clamped to 1..240, while one that does not gives 10. So 241 becomes
    // 240, but 99999999999 overflows 32 bits and becomes 10. Transition has no range check: -1 and
    // 4000 pass through. "Center = 0" sets a key named "Center " with a blank, so Center keeps its
    // default.
    const Case cases[] = {
        {"ShowSpeed=abc", 10, 0, true},  {"ShowSpeed=", 10, 0, true},
        {"ShowSpeed=0", 1, 0, true},     {"ShowSpeed=-5", 1, 0, true},
        {"ShowSpeed=241", 240, 0, true}, {"ShowSpeed=99999999999", 10, 0, true},
        {"ShowSpeed=$F0", 240, 0, true}, {"Transition=12x", 10, 0, true},
        {"Transition=-1", 10, -1, true}, {"Transition=4000", 10, 4000, true},
        {"Center=no", 10, 0, true},      {"Center=2", 10, 0, true},
        {"Center = 0", 10, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ShowOptions o = readShowOptions(kHeader + "[Options]\r\n" + c.line + "\r\n");
        EXPECT_EQ(o.showSeconds(), c.seconds);
        EXPECT_EQ(o.transition, c.transition);
        EXPECT_EQ(o.center, c.center);
    }
    // Colour parts are not checked; they are merged with wrap-around, as
    // the project file's colour helpers merge them.
    const ShowOptions carried =
        readShowOptions(kHeader + "[Options]\r\nColorR=256\r\nColorG=1\r\nColorB=x\r\n");
    // The parts are added, not combined bit by bit: 256 + (1 << 8) is 0x200, where an OR would
    // give 0x100. The unreadable ColorB counts as 0.
    EXPECT_EQ(carried.bgColor, 0x200);
    const ShowOptions wrapped =
        readShowOptions(kHeader + "[Options]\r\nColorR=0\r\nColorG=0\r\nColorB=-1\r\n");
    EXPECT_EQ(wrapped.bgColor, std::int32_t(0xFFFF0000u));
    // -1 moved up 16 bits fills the top byte as well. Only the low three bytes go into the ARGB
    // value, so the result is plain blue with alpha 0xFF.
    EXPECT_EQ(wrapped.backgroundArgb(), 0xFF0000FFu);
}

// Keys that later versions add are read by the same rules from the same
// section, and a key of another section is not one of them.
TEST(CoreShowOptions, AnyOtherKeyOfTheOptionsSectionCanBeRead) {
    const ShowOptions o = readShowOptions(
        kHeader + "[Options]\r\nPlatform=Windows\r\nplatform=Linux\r\nLevel=0x10\r\nFlag=1\r\n"
                  "[Other]\r\nElsewhere=1\r\n[OPTIONS]\r\nLater=1\r\n");
    // The first of the two Platform lines wins, and the lookup ignores case.
    EXPECT_EQ(o.value("PLATFORM"), "Windows");
    EXPECT_EQ(o.readString("Platform", "Linux"), "Windows");
    EXPECT_EQ(o.readString("Missing", "Linux"), "Linux");
    EXPECT_EQ(o.readInteger("Level", 0), 16);
    EXPECT_TRUE(o.readBool("flag", false));
    EXPECT_FALSE(o.value("Elsewhere").has_value());
    EXPECT_FALSE(o.value("Later").has_value()) << "a repeated section does not count";
}

TEST(CoreShowOptions, TextLongerThanAnyOptionsFileIsNotRead) {
    std::string text = kHeader + "[Options]\r\nShowSpeed=3\r\n";
    // The padding is only line feeds and goes one byte past the limit, so length is the sole
    // reason to refuse a text that would otherwise give a speed of 3.
    text.resize(std::size_t(parvell::show::kMaxOptionsBytes) + 1, '\n');
    const ShowOptions o = readShowOptions(text);
    EXPECT_FALSE(o.optionsRead);
    EXPECT_EQ(o.showSeconds(), 10);
}

namespace {

using parvell::show::CaptionKind;

} // namespace

// Shows built before these keys existed read as all off.
TEST(CoreShowOptions, TheLaterKeysAreOffUnlessSet) {
    const ShowOptions old = readShowOptions(kHeader + "[Options]\r\nStretch=1\r\n");
    EXPECT_FALSE(old.fill || old.panZoom || old.ownPicturePerScreen);
    EXPECT_EQ(old.captions, CaptionKind::None);
    EXPECT_TRUE(old.captionDates.empty());
    EXPECT_FALSE(old.placement().fill);

    // The switches are read as integers, so "$1" and -1 both turn one on. "PanZoom=yes" further
    // down is no integer and falls back to off.
    const ShowOptions o = readShowOptions(kHeader + "[Options]\r\nFill=1\r\npanzoom=$1\r\n"
                                                    "OwnPicturePerScreen=-1\r\nCaptions=Name\r\n");
    EXPECT_TRUE(o.fill && o.panZoom && o.ownPicturePerScreen);
    EXPECT_TRUE(o.placement().fill);
    EXPECT_EQ(o.captions, CaptionKind::Name);
    EXPECT_FALSE(readShowOptions(kHeader + "[Options]\r\nFill=0\r\nPanZoom=yes\r\n").panZoom);
}

TEST(CoreShowOptions, CaptionsAreANameOrADateInAnyCase) {
    // Blanks around the value are dropped here, although IniText itself keeps them. The whole word
    // must then match, so "Dates" gives None.
    const struct {
        const char* line;
        CaptionKind kind;
    } cases[] = {
        {"Captions=Name", CaptionKind::Name},  {"Captions=NAME", CaptionKind::Name},
        {"Captions=date", CaptionKind::Date},  {"Captions= Date ", CaptionKind::Date},
        {"Captions=", CaptionKind::None},      {"Captions=None", CaptionKind::None},
        {"Captions=Dates", CaptionKind::None}, {"Captions=1", CaptionKind::None},
        {"Captions=Datum", CaptionKind::None}, {"Other=Date", CaptionKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readShowOptions(kHeader + "[Options]\r\n" + c.line + "\r\n").captions, c.kind)
            << c.line;
}

TEST(CoreShowOptions, CaptionDatesAreReadOnlyForDateCaptionsAndOnlyWhenWellFormed) {
    const std::string dates = "[CaptionDates]\r\n"
                              "0=2024-05-03 IMG_0001.jpg\r\n"
                              "1=2019-12-24 tree with spaces.png\r\n"
                              "2=2019-12-24 IMG_0001.jpg\r\n" // a name again: the first counts
                              "3=2024-5-03 short.jpg\r\n"
                              "4=2024-02-30 no-such-day.jpg\r\n"
                              "5=2024-05-03\r\n"
                              "6=2024-05-03 \r\n"
                              "7=2024-05-03x name.jpg\r\n"
                              "8=0000-00-00 zero.jpg\r\n"
                              "9=2024-05-03  two-spaces.jpg\r\n"
                              "no equals sign\r\n"
                              "x=2000-01-01 any-key.jpg\r\n";
    const ShowOptions byDate = readShowOptions(kHeader + "[Options]\r\nCaptions=Date\r\n" + dates);
    // Keyed by file name, not by the number in front. Entry 2 names IMG_0001.jpg again and is
    // dropped, so the date from entry 0 stays.
    const std::map<std::string, std::string, std::less<>> expected = {
        {"IMG_0001.jpg", "2024-05-03"},
        {"tree with spaces.png", "2019-12-24"},
        {" two-spaces.jpg", "2024-05-03"},
        {"any-key.jpg", "2000-01-01"},
    };
    EXPECT_EQ(byDate.captionDates, expected);
    // The same dates are left out when captions show names or are off.
    EXPECT_TRUE(
        readShowOptions(kHeader + "[Options]\r\nCaptions=Name\r\n" + dates).captionDates.empty());
    EXPECT_TRUE(readShowOptions(kHeader + "[Options]\r\n" + dates).captionDates.empty());
}

// A hostile Options.ini can hold no more dates than it has lines, and no
// more bytes of them than it has itself.
TEST(CoreShowOptions, CaptionDatesStayWithinTheFile) {
    std::string text = kHeader + "[Options]\r\nCaptions=Date\r\n[CaptionDates]\r\n";
    const std::string longName(300, 'n');
    std::size_t lines = 0;
    // A round adds well under 400 bytes, so the finished text stays within the limit and is not
    // refused for its length.
    while (text.size() < std::size_t(parvell::show::kMaxOptionsBytes) - 400) {
        text += std::to_string(lines) + "=2024-05-03 " + std::to_string(lines) + longName + "\r\n";
        ++lines;
    }
    const ShowOptions o = readShowOptions(text);
    EXPECT_EQ(o.captions, CaptionKind::Date);
    // One date for each line written: none is refused and no two names collide.
    EXPECT_EQ(o.captionDates.size(), lines);
    std::size_t bytes = 0;
    for (const auto& [name, date] : o.captionDates)
        bytes += name.size() + date.size();
    EXPECT_LT(bytes, text.size());
    // Lines count only their first 255 bytes, names too.
    EXPECT_LE(o.captionDates.begin()->first.size(), 255u);
}
