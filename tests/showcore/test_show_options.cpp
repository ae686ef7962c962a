// The show's options as both engines read them from "Options.ini".

#include "showcore/ShowOptions.h"

#include <gtest/gtest.h>

using parvell::show::readShowOptions;
using parvell::show::ShowOptions;

namespace {

const std::string kHeader = "[Header]\r\nNumber=1\r\n[Files]\r\n0=/p/a.jpg\r\n";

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
    const std::string options = "[Options]\r\nCenter=0\r\nShowSpeed=3\r\nPlatform=Linux\r\n";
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
    EXPECT_EQ(carried.bgColor, 0x200);
    const ShowOptions wrapped =
        readShowOptions(kHeader + "[Options]\r\nColorR=0\r\nColorG=0\r\nColorB=-1\r\n");
    EXPECT_EQ(wrapped.bgColor, std::int32_t(0xFFFF0000u));
    EXPECT_EQ(wrapped.backgroundArgb(), 0xFF0000FFu);
}

// Keys that later versions add are read by the same rules from the same
// section, and a key of another section is not one of them.
TEST(CoreShowOptions, AnyOtherKeyOfTheOptionsSectionCanBeRead) {
    const ShowOptions o = readShowOptions(
        kHeader + "[Options]\r\nPlatform=Windows\r\nplatform=Linux\r\nLevel=0x10\r\nFlag=1\r\n"
                  "[Other]\r\nElsewhere=1\r\n[OPTIONS]\r\nLater=1\r\n");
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
    text.resize(std::size_t(parvell::show::kMaxOptionsBytes) + 1, '\n');
    const ShowOptions o = readShowOptions(text);
    EXPECT_FALSE(o.optionsRead);
    EXPECT_EQ(o.showSeconds(), 10);
}
