/*
 * Checks fitPicture on real files: pictures are made in memory, written to a fresh folder, fitted
 * to a 160x90 box and judged by the outcome, the file name and the decoded copy. A test hands over
 * a path, a box and a stem without an extension; the extension comes back with the chosen format.
 * The first test runs a table of kinds and sizes, and later ones look at single pixels, at kinds
 * that turn into JPEG and at paths that cannot be read or written. The last calls chooseFitFormat
 * directly, with no files.
 */
#include "fitting/FitPictures.h"

#include "decoders/PictureDecoder.h"
#include "fitting/FitFormat.h"
#include "fitting/FitPicture.h"
#include "support/Sandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <gtest/gtest.h>

using namespace parvell::test;
using parvell::fitting::chooseFitFormat;
using parvell::fitting::fitPicture;

namespace {

const QSize kBox(160, 90);

// For an outcome other than Fitted the last two members stay empty: the loop moves on before it
// reads them.
struct Case {
    const char* name;
    QByteArray bytes;
    TFitOutcome outcome;
    TFitFormat format;
    QSize size; // of the fitted copy
};

} // namespace

TEST(FitPicture, FitsLargePicturesAndLeavesTheRestAlone) {
    // Each expected size is the shown size times the smaller of 160/width and 90/height: 640x240
    // takes 0.25 and gives 160x60, 180x900 takes 0.1 and gives 18x90. A picture that just touches
    // the box, 160x90 or 90x90, already fits, so the limit itself is included.
    const QList<Case> cases = {
        {"photo.jpg", encoded(photoLike(640, 240), "jpeg"), TFitOutcome::Fitted, TFitFormat::Jpeg,
         QSize(160, 60)},
        // A photograph kept losslessly still becomes a JPEG.
        {"tall.png", encoded(photoLike(180, 900), "png"), TFitOutcome::Fitted, TFitFormat::Jpeg,
         QSize(18, 90)},
        {"diagram.png", encoded(drawnLike(640, 360), "png"), TFitOutcome::Fitted, TFitFormat::Png,
         QSize(160, 90)},
        {"diagram.BMP", encoded(drawnLike(480, 480), "bmp"), TFitOutcome::Fitted, TFitFormat::Png,
         QSize(90, 90)},
        {"logo.png", encoded(halfTransparent(640, 360), "png"), TFitOutcome::Fitted,
         TFitFormat::Png, QSize(160, 90)},
        // Orientation 6: stored 400 wide, shown 200 wide and 400 high.
        {"turned.jpg", withExifOrientation(encoded(photoLike(400, 200), "jpeg"), 6),
         TFitOutcome::Fitted, TFitFormat::Jpeg, QSize(45, 90)},
        {"small.jpg", encoded(photoLike(160, 90), "jpeg"), TFitOutcome::AlreadyFits, {}, {}},
        {"exact.png", encoded(drawnLike(90, 90), "png"), TFitOutcome::AlreadyFits, {}, {}},
        {"broken.jpg", QByteArray("\xFF\xD8\xFF not really", 14), TFitOutcome::NotDecoded, {}, {}},
        {"notes.txt", QByteArray("just words ").repeated(100), TFitOutcome::NotDecoded, {}, {}},
    };
    const QString dir = freshDir("pictures");
    const QString out = freshDir("fitted");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + "/" + c.name;
        writeFile(path, c.bytes);
        // Only the last extension goes. diagram.png and diagram.BMP therefore share one stem, and
        // the second copy, 90x90, has to replace the first of 160x90 for its size check to hold.
        const QString stem = out + "/" + QFileInfo(path).completeBaseName();
        const TFittedPicture r = fitPicture(path, kBox, stem);
        EXPECT_EQ(r.Outcome, c.outcome);
        EXPECT_EQ(readFile(path), c.bytes); // the source is only read
        if (c.outcome != TFitOutcome::Fitted) {
            // No copy under any extension may be left behind when nothing was fitted. The stems of
            // these cases belong to no fitted case, so an earlier copy cannot match here.
            EXPECT_TRUE(QDir(out).entryList({QFileInfo(stem).fileName() + ".*"}).isEmpty());
            continue;
        }
        EXPECT_EQ(r.Format, c.format);
        EXPECT_EQ(r.FileName, stem + (c.format == TFitFormat::Png ? ".png" : ".jpg"));
        // The screensaver decodes it by that extension.
        QString error;
        const QImage copy = parvell::decoders::decodePictureFile(r.FileName, {}, &error);
        EXPECT_EQ(copy.size(), c.size) << error.toStdString();
        // The pixels are already turned, so a copy that still carried an orientation would be
        // turned a second time by a reader that applies it.
        EXPECT_EQ(QImageReader(r.FileName).transformation(), QImageIOHandler::TransformationNone);
    }
}

TEST(FitPicture, KeepsTransparencyAndTurnsByTheExifOrientation) {
    const QString dir = freshDir("pictures");
    writeFile(dir + "/logo.png", encoded(halfTransparent(640, 360), "png"));
    const QImage logo = QImage(fitPicture(dir + "/logo.png", kBox, dir + "/logo-fit").FileName);
    ASSERT_EQ(logo.size(), QSize(160, 90));
    // The see-through half ends at column 80 of 160. Columns 10 and 150 lie far from that edge,
    // where scaling may mix the two halves, so exact alpha values can be asked for.
    EXPECT_EQ(qAlpha(logo.pixel(10, 45)), 0);
    EXPECT_EQ(qAlpha(logo.pixel(150, 45)), 255);

    // Dark left part, light right part; turned a quarter clockwise the dark
    // part is at the top.
    QImage marked(400, 200, QImage::Format_RGB32);
    marked.fill(Qt::white);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 100; ++x)
            marked.setPixel(x, y, qRgb(0, 0, 0));
    writeFile(dir + "/turned.jpg", withExifOrientation(encoded(marked, "jpeg", 95), 6));
    const QImage turned =
        QImage(fitPicture(dir + "/turned.jpg", kBox, dir + "/turned-fit").FileName);
    // The picture is shown as 200x400 and scaled by 0.225 to 45x90, so its 100 dark rows become
    // about 22. Row 5 is well inside them and row 80 far below; the limits 60 and 200 leave room
    // for JPEG loss.
    ASSERT_EQ(turned.size(), QSize(45, 90));
    EXPECT_LT(qGray(turned.pixel(22, 5)), 60);
    EXPECT_GT(qGray(turned.pixel(22, 80)), 200);
}

// A TIFF has a decoder of the screensaver's, a WebP has none and is read
// by its content; each comes out as a JPEG.
TEST(FitPicture, KindsWithoutAFittedFormatOfTheirOwnBecomeJpeg) {
    // The test has to write its own sources, so both formats are looked for before the first file
    // is made. If Qt lacks either one, the whole test is skipped, not just that format.
    for (const char* format : {"tiff", "webp"})
        if (!QImageWriter::supportedImageFormats().contains(format))
            GTEST_SKIP() << "no " << format << " plugin in this Qt";
    for (const char* format : {"tiff", "webp"}) {
        SCOPED_TRACE(format);
        const QString dir = freshDir(QStringLiteral("pictures-%1").arg(format));
        const QString path = dir + "/holiday." + format;
        writeFile(path, encoded(photoLike(640, 360), format));
        const TFittedPicture r = fitPicture(path, kBox, dir + "/holiday");
        ASSERT_EQ(r.Outcome, TFitOutcome::Fitted);
        EXPECT_EQ(r.FileName, dir + "/holiday.jpg");
        EXPECT_EQ(parvell::decoders::decodePictureFile(r.FileName).size(), kBox);
    }
}

TEST(FitPicture, WhatIsNoPictureFileIsLeftAlone) {
    const QString dir = freshDir("pictures");
    QDir(dir).mkpath("folder.jpg");
    // A folder with a picture's extension and a path to nothing end with the same outcome as
    // unreadable bytes.
    EXPECT_EQ(fitPicture(dir + "/folder.jpg", kBox, dir + "/a").Outcome, TFitOutcome::NotDecoded);
    EXPECT_EQ(fitPicture(dir + "/missing.jpg", kBox, dir + "/b").Outcome, TFitOutcome::NotDecoded);
}

TEST(FitPicture, ACopyThatCannotBeWrittenSaysWhere) {
    const QString dir = freshDir("pictures");
    writeFile(dir + "/photo.jpg", encoded(photoLike(640, 360), "jpeg"));
    // The photograph can be decoded, so the failure comes from the stem's folder, which fitPicture
    // does not create. The error has to name the full target, with the .jpg that was added to the
    // stem.
    const TFittedPicture r = fitPicture(dir + "/photo.jpg", kBox, dir + "/no such folder/photo");
    EXPECT_EQ(r.Outcome, TFitOutcome::WriteFailed);
    EXPECT_TRUE(r.Error.contains(dir + "/no such folder/photo.jpg")) << r.Error.toStdString();
}

TEST(FitFormat, ChoosesByContent) {
    struct FormatCase {
        const char* what;
        QImage image;
        bool lossySource;
        TFitFormat expected;
    };
    // The conversion adds an alpha channel with every pixel at 255. This has to count as opaque:
    // the choice rests on the alpha values, not on whether the image has a channel for them.
    QImage opaqueWithAlpha = photoLike(64, 64).convertToFormat(QImage::Format_ARGB32);
    const QList<FormatCase> cases = {
        {"photograph from a JPEG", photoLike(64, 64), true, TFitFormat::Jpeg},
        {"photograph kept losslessly", photoLike(64, 64), false, TFitFormat::Jpeg},
        {"drawing", drawnLike(64, 64), false, TFitFormat::Png},
        {"transparency", halfTransparent(64, 64), false, TFitFormat::Png},
        {"transparency, even from a lossy kind", halfTransparent(64, 64), true, TFitFormat::Png},
        {"alpha channel all opaque", opaqueWithAlpha, false, TFitFormat::Jpeg},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(chooseFitFormat(c.image, c.lossySource), c.expected) << c.what;
}
