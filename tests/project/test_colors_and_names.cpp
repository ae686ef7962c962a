/*
 * Tables of inputs and expected results for two groups of helpers. The first splits a stored
 * colour number into parts, merges them again and turns the number into the value used for
 * painting. The second takes file names apart, changes extensions, and converts between a name and
 * the text a user types, with quotes around names that hold blanks. Where two functions are each
 * other's inverse, the tests go both ways.
 */
#include "project/FileNameText.h"
#include "project/uFileUtils.h"
#include "project/uRGBHLS.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

using parvell::test::freshDir;
using parvell::test::writeFile;

TEST(ColorParts, SplitAndMerge) {
    const struct {
        // Red is the low byte, green the next, and blue everything above: 15712159 is 159 + 191 *
        // 256 + 239 * 65536. Blue is not cut to a byte, so 16777216 gives 256. A negative number
        // goes whole into red. That way merging restores each of these numbers exactly.
        qint32 color, r, g, b;
    } splits[] = {
        {0, 0, 0, 0},
        {255, 255, 0, 0},
        {65280, 0, 255, 0},
        {16711680, 0, 0, 255},
        {16777215, 255, 255, 255},
        {15712159, 159, 191, 239},
        {-1, -1, 0, 0},
        {INT32_MIN, INT32_MIN, 0, 0},
        {16777216, 0, 0, 256},
        {INT32_MAX, 255, 255, 32767},
    };
    for (const auto& s : splits) {
        SCOPED_TRACE(s.color);
        const TColorParts p = SplitColor(s.color);
        EXPECT_EQ(p.R, s.r);
        EXPECT_EQ(p.G, s.g);
        EXPECT_EQ(p.B, s.b);
        EXPECT_EQ(MergeColor(p), s.color);
    }

    // The sum is R + G * 256 + B * 65536 in 32 bits. So {-1, 1, 0} gives 256 - 1 = 255, and a blue
    // of 65536 would be 2 to the power of 32, which wraps to 0.
    const struct {
        TColorParts parts;
        qint32 color;
    } merges[] = {
        {{300, 0, 0}, 300},         // no masking of a part
        {{0, 256, 0}, 65536},       // a part may spill into the next byte
        {{-1, 1, 0}, 255},          // negative parts count as they are
        {{0, 0, 32768}, INT32_MIN}, // 32-bit arithmetic wraps
        {{0, 0, 65536}, 0},         {{1, 0, -1}, 1 - 65536},
    };
    for (const auto& m : merges) {
        SCOPED_TRACE(m.color);
        EXPECT_EQ(MergeColor(m.parts), m.color);
    }
}

// The windows and the engine paint with this value; only the three low bytes
// count, whatever the stored number holds above them.
TEST(ColorParts, ToRgbIsOpaqueAndSwapsRedAndBlue) {
    // The stored number has red lowest, the result has it above green and blue: 159, 191, 239
    // become 9F, BF, EF. For -1 the three low bytes are all 255, so it paints white although
    // SplitColor gives it no green or blue.
    const struct {
        qint32 color;
        quint32 rgb;
    } cases[] = {
        {0, 0xFF000000u},        {255, 0xFFFF0000u},      {65280, 0xFF00FF00u},
        {16711680, 0xFF0000FFu}, {15712159, 0xFF9FBFEFu}, {16777215, 0xFFFFFFFFu},
        {16777216, 0xFF000000u}, {-1, 0xFFFFFFFFu},       {INT32_MIN, 0xFF000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        EXPECT_EQ(ColorToRgb(c.color), c.rgb);
    }
}

TEST(FileNames, NamePartAndNewExtension) {
    // Only the last dot of the name part starts an extension. The dot in the folder d.x does not
    // count, while .hidden is all extension and is replaced whole.
    const struct {
        const char* path;
        const char* name; // ExtractFileName
        const char* scr;  // ChangeFileExt(path, ".scr")
    } cases[] = {
        {"/d/holiday.pvpr", "holiday.pvpr", "/d/holiday.scr"},
        {"/d/holiday", "holiday", "/d/holiday.scr"},
        {"/d.x/holiday", "holiday", "/d.x/holiday.scr"},
        {"/d/a.b.pvpr", "a.b.pvpr", "/d/a.b.scr"},
        {"holiday.pvpr", "holiday.pvpr", "holiday.scr"},
        {"/d/.hidden", ".hidden", "/d/.scr"},
        {"/d/trailing.", "trailing.", "/d/trailing.scr"},
        {"/d/", "", "/d/.scr"},
        {"", "", ".scr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractFileName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name));
        EXPECT_EQ(ChangeFileExt(QString::fromUtf8(c.path), ".scr"), QString::fromUtf8(c.scr));
    }
}

TEST(FileNameText, Reading) {
    // Blanks outside are dropped first, then one pair of quotes; blanks inside the quotes stay. A
    // quote without a partner is kept, and so is a text that is just one quote.
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"", ""},
        {"/o/show.scr", "/o/show.scr"},
        {"  /o/show.scr  ", "/o/show.scr"},
        {"\"/o/my show.scr\"", "/o/my show.scr"},
        {"  \"/o/my show.scr\" ", "/o/my show.scr"},
        {"\" /o/x.scr \"", " /o/x.scr "},
        {"/o/my show.scr", "/o/my show.scr"},
        {"\"/o/half.scr", "\"/o/half.scr"},
        {"\"", "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadFileNameText(QString::fromUtf8(c.text)), QString::fromUtf8(c.name));
    }
}

TEST(FileNameText, AnExistingFileIsTakenAsItStands) {
    // The blank at the end would be trimmed by the usual rules, so the file has to be looked for
    // before the text is changed.
    const QString odd = freshDir() + "/ spaced ";
    writeFile(odd, "x");
    EXPECT_EQ(ReadFileNameText(odd), odd);
}

TEST(FileNameText, PuttingANameQuotesBlanksAndReadsBack) {
    // A name that already has its quotes gets no second pair, which is why it reads back without
    // them.
    const struct {
        const char* name;
        const char* text;
        const char* readBack;
    } cases[] = {
        {"", "", ""},
        {"/o/show.scr", "/o/show.scr", "/o/show.scr"},
        {"/o/my show.scr", "\"/o/my show.scr\"", "/o/my show.scr"},
        {"\"/o/my show.scr\"", "\"/o/my show.scr\"", "/o/my show.scr"},
        // Quoting keeps a blank at the end that reading alone would drop.
        {" /o/x.scr", "\" /o/x.scr\"", " /o/x.scr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = FileNameToText(QString::fromUtf8(c.name));
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_EQ(ReadFileNameText(text), QString::fromUtf8(c.readBack));
    }
}

TEST(FileNameText, RefusedNames) {
    // The last name is refused for what is left after trimming and unquoting. The one before it
    // keeps its single quote, and a quote within a name is refused.
    for (const char* name : {"/o/a<b.scr", "/o/a>b.scr", "/o/a\"b.scr", "/o/[1].scr", "/o/a|b.scr",
                             "\"/o/a b.scr", " \"<x>\" "}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(IsInvalidFileName(QString::fromUtf8(name)));
        try {
            FileNameToText(QString::fromUtf8(name));
            ADD_FAILURE() << "not refused";
        } catch (const std::exception& e) {
            // The message shows the name as it was passed in, with its blanks and quotes.
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("Invalid file name - ") + QString::fromUtf8(name));
        }
    }
}
