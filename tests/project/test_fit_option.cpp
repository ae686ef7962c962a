/*
 * Follows the picture size option from its text form to the project file and back. ParseFitSize
 * and FitSizeText convert the text, and the other tests read and write whole projects. An invalid
 * QSize means that fitting is off.
 */
#include "project/PictureFitting.h"
#include "project/ProjectFile.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

using parvell::test::freshDir;
using parvell::test::readFile;
using parvell::test::writeFile;

namespace {

QByteArray withOptionLines(const QByteArray& lines) {
    return "[Header]\r\nNumber=1\r\n[Files]\r\n0=/p/a.jpg\r\n[Options]\r\nCenter=1\r\n" + lines;
}

} // namespace

TEST(FitOption, TextFormsOfTheSize) {
    struct Case {
        const char* text;
        std::optional<QSize> parsed; // nullopt: no size; invalid: off
    };
    // Both sides must lie within 16 to 16384, ends included. Blanks around the text and the case
    // of the x do not matter, but blanks inside do. A number too big for an int is refused rather
    // than wrapped.
    const QList<Case> cases = {
        {"", QSize()},
        {"off", QSize()},
        {" OFF ", QSize()},
        {"1920x1080", QSize(1920, 1080)},
        {"2560x1440", QSize(2560, 1440)},
        {"3840x2160", QSize(3840, 2160)},
        {" 1600X900 ", QSize(1600, 900)},
        {"16x16384", QSize(16, 16384)},
        {"15x1080", std::nullopt},
        {"1920x16385", std::nullopt},
        {"0x0", std::nullopt},
        {"1920", std::nullopt},
        {"1920x", std::nullopt},
        {"x1080", std::nullopt},
        {"-1920x1080", std::nullopt},
        {"1920x1080x3", std::nullopt},
        {"1920 x 1080", std::nullopt},
        {"9999999999x1080", std::nullopt},
        {"big", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseFitSize(c.text), c.parsed) << c.text;
    EXPECT_EQ(FitSizeText(QSize(1920, 1080)), "1920x1080");
    EXPECT_EQ(FitSizeText(QSize()), "");
}

TEST(FitOption, ReadFromTheOptionsSection) {
    struct Case {
        QByteArray lines;
        QSize expected;
    };
    // A size that cannot be read turns fitting off and does not stop the project from loading.
    const QList<Case> cases = {
        {"", QSize()}, // projects of older versions
        {"FitPictures=\r\n", QSize()},
        {"FitPictures=2560x1440\r\n", QSize(2560, 1440)},
        {"fitpictures=1600x900\r\n", QSize(1600, 900)}, // keys ignore case
        {"FitPictures=huge\r\n", QSize()},
    };
    for (const Case& c : cases) {
        const QString path = freshDir("read") + "/show.pvpr";
        writeFile(path, withOptionLines(c.lines));
        EXPECT_EQ(ReadProjectFile(path).Options.FitPictures, c.expected) << c.lines.data();
        // The same bytes must give the same option when they come from memory.
        EXPECT_EQ(ReadProjectData(withOptionLines(c.lines)).Options.FitPictures, c.expected);
    }
}

TEST(FitOption, RoundTripsAndStaysOutOfProjectsThatNeverUsedIt) {
    const QString path = freshDir("write") + "/show.pvpr";
    TProjectOptions o;
    WriteProjectFile(path, {"/p/a.jpg"}, o);
    // Both this write and the last one have the option off. The difference is the file: a key that
    // is not there yet is left out, one that is there gets an empty value.
    EXPECT_FALSE(readFile(path).contains("FitPictures"));

    for (const QSize& size : {QSize(1920, 1080), QSize(2560, 1440), QSize(3840, 2160)}) {
        o.FitPictures = size;
        WriteProjectFile(path, {"/p/a.jpg"}, o);
        // The file is reused from size to size, so each pass also shows that the old value is
        // replaced.
        EXPECT_TRUE(readFile(path).contains("FitPictures=" + FitSizeText(size).toLatin1()));
        EXPECT_EQ(ReadProjectFile(path).Options.FitPictures, size);
    }
    // Turned off again, the key says so rather than vanishing.
    o.FitPictures = QSize();
    WriteProjectFile(path, {"/p/a.jpg"}, o);
    EXPECT_TRUE(readFile(path).contains("FitPictures=\r\n"));
    EXPECT_EQ(ReadProjectFile(path).Options.FitPictures, QSize());
}
