/*
 * Feeds files to TfrmImageView::LoadImageFile and checks what a user would see of the result:
 * caption, outer window size, remembered path and the picture itself. Files are written into a
 * sandbox folder under a chosen name, because the name's extension decides how the viewer treats
 * the bytes. Each load goes to a newly made view, so nothing from an earlier load can colour the
 * result. The sandbox and the QApplication must exist before these tests run, since freshDir and
 * the widgets depend on them.
 */
#include "decoders/PcxWriter.h"
#include "support/Sandbox.h"
#include "viewer/ViewerFixtures.h"
#include "viewer/uImageView.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace parvell::test;

namespace {

QSize screenSize() {
    return QGuiApplication::primaryScreen()->size();
}

// Draws diagonal stripes of palette indexes, (x + y) % colours, so that neighbouring pixels differ
// and every index is used once w + h - 1 reaches the number of colours. A 31 x 9 picture has sums
// 0 to 38, enough for all 16.
QImage indexedPicture(int w, int h, int colours) {
    QImage image(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    // Odd entries are white and even ones shades of red: with 16 colours the reds run 0, 16, 32 up
    // to 112. From entry 32 on the shades repeat, as 32 * 8 % 256 is 0 again.
    for (int i = 0; i < colours; ++i)
        table.append(i % 2 ? qRgb(255, 255, 255) : qRgb(i * 8 % 256, 0, 0));
    // The table has to be in place before the pixels, because setPixel refuses an index that lies
    // beyond the colour table.
    image.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, (x + y) % colours);
    return image;
}

// One row of the load table: the bytes are stored under fileName, and the other fields are what
// the view must show after loading them.
struct LoadCase {
    const char* label;
    QString fileName;
    QByteArray bytes;
    QString caption; // expected caption
    QSize outer;     // expected outer window size
    bool named;      // FImageFileName set
    QSize picture;   // expected picture size, empty for none
};

} // namespace

TEST(ImageView, StartsAsAnEmptyViewerWithItsMenu) {
    TfrmImageView view(nullptr);
    EXPECT_EQ(view.windowTitle(), "Image Viewer");
    EXPECT_EQ(view.outerSize(), QSize(484, 383));
    EXPECT_EQ(view.pos(), QPoint(363, 232));
    EXPECT_FALSE(view.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(view.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(view.FImageFileName().isEmpty());
    ASSERT_NE(view.findChild<QLabel*>("imgPreview"), nullptr);

    // "&Wallpaper" with its three layouts, a separator, then "&Print".
    const QList<QAction*> top = view.popupMenu()->actions();
    // An assertion, not an expectation, since the lines below index into this list.
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0]->text(), "&Wallpaper");
    EXPECT_TRUE(top[1]->isSeparator());
    EXPECT_EQ(top[2]->text(), "&Print");
    EXPECT_EQ(top[2]->objectName(), "Print1");
    ASSERT_NE(top[0]->menu(), nullptr);
    QStringList layouts, names;
    for (QAction* a : top[0]->menu()->actions()) {
        layouts << a->text();
        names << a->objectName();
    }
    EXPECT_EQ(layouts, QStringList({"&Tiled", "&Centered", "&Stretched"}));
    EXPECT_EQ(names, QStringList({"mnuWTiled", "mnuWCentered", "mnuWStretched"}));
}

// The expected sizes follow one pattern, axis by axis. A refused file leaves the starting 484 x
// 383. Otherwise an axis takes the picture's length if that fits the screen, keeps its old length
// if not, and ends at 450 or more. So 100 x 80 gives 450 x 450, and a picture too wide but 300
// high gives 484 x 450. The screen must be at least 600 x 460 for the rows to hold.
TEST(ImageView, LoadImageFileFollowsItsRules) {
    // Read at run time so that the wide and tall pictures exceed the screen by 16 pixels on
    // whichever platform the tests use.
    const QSize screen = screenSize();
    const QByteArray photo = encoded(solidPicture(100, 80), "jpeg");
    // Both sides are above 450, so an exact match shows that the window took the picture's size
    // and not the minimum.
    const QByteArray fits = encoded(solidPicture(500, 460), "png");
    const QImage grey = solidPicture(500, 460, QColor(90, 90, 90));
    const QByteArray rgbPcx = writePcx(grey, PcxKind::Rgb24);
    const QByteArray wide = encoded(solidPicture(screen.width() + 16, 300), "png");
    const QByteArray tall = encoded(solidPicture(600, screen.height() + 16), "png");
    const QByteArray junk("just some text, not a picture\n");
    // A default QSize is -1 x -1 and so not valid, which is how the checks below recognise a row
    // without a picture.
    const QSize none;
    const QString viewer = QStringLiteral("Image Viewer");

    const LoadCase cases[] = {
        // The extension is lower-cased before the decoder is chosen.
        {"jpeg in capitals", "Photo.JPG", photo, "Photo.JPG", {450, 450}, true, {100, 80}},
        {"jpeg by another name", "camera.jfif", photo, "camera.jfif", {450, 450}, true, {100, 80}},
        {"picture that fits", "fits.png", fits, "fits.png", {500, 460}, true, {500, 460}},
        {"wider than screen",
         "wide.png",
         wide,
         "wide.png",
         {484, 450},
         true,
         {screen.width() + 16, 300}},
        {"taller than screen",
         "tall.png",
         tall,
         "tall.png",
         {600, 450},
         true,
         {600, screen.height() + 16}},
        // Sound, video and text extensions, and every leading part of one.
        {"midi", "song.mid", junk, "song.mid", {484, 450}, true, none},
        {"midi in capitals", "song.MIDI", junk, "song.MIDI", {484, 450}, true, none},
        {"leading part", "notes.m", junk, "notes.m", {484, 450}, true, none},
        {"video", "clip.avi", junk, "clip.avi", {484, 450}, true, none},
        {"lone dot", "odd.", junk, "odd.", {484, 450}, true, none},
        // No decoder, or a decoder that refuses the file.
        {"text", "readme.txt", junk, viewer, {484, 383}, false, none},
        {"no extension", "readme", photo, viewer, {484, 383}, false, none},
        {"damaged jpeg",
         "broken.jpg",
         photo.left(photo.size() / 3),
         viewer,
         {484, 383},
         false,
         none},
        {"metafile", "drawing.wmf", junk, viewer, {484, 383}, false, none},
        // PCX: each variant, a damaged one, and one that is no PCX at all.
        {"pcx mono",
         "mono.pcx",
         writePcx(indexedPicture(500, 460, 2), PcxKind::Mono),
         "mono.pcx",
         {500, 460},
         true,
         {500, 460}},
        {"pcx 16",
         "ega.PCX",
         writePcx(indexedPicture(500, 460, 16), PcxKind::Planar16),
         "ega.PCX",
         {500, 460},
         true,
         {500, 460}},
        {"pcx 256",
         "vga.pcx",
         writePcx(indexedPicture(500, 460, 256), PcxKind::Palette256),
         "vga.pcx",
         {500, 460},
         true,
         {500, 460}},
        {"pcx 24-bit", "true.pcx", rgbPcx, "true.pcx", {500, 460}, true, {500, 460}},
        {"pcx truncated",
         "cut.pcx",
         rgbPcx.left(rgbPcx.size() - 40),
         viewer,
         {484, 383},
         false,
         none},
        {"not a pcx", "fake.pcx", junk, "fake.pcx", {450, 450}, true, none},
    };

    // All rows share this folder, so each needs a file name of its own.
    const QString dir = freshDir();
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = dir + "/" + c.fileName;
        writeFile(path, c.bytes);
        TfrmImageView view(nullptr);
        view.LoadImageFile(path);
        EXPECT_EQ(view.windowTitle(), c.caption);
        EXPECT_EQ(view.outerSize(), c.outer);
        // The caption holds only the file name, while the view remembers the full path.
        EXPECT_EQ(view.FImageFileName(), c.named ? path : QString());
        // A view without a picture reports 0 x 0, not the invalid size that marks such a row, so
        // the one is translated into the other.
        EXPECT_EQ(view.picture().size(), c.picture.isValid() ? c.picture : QSize(0, 0));
        // The picture is shown unscaled at the scroll area's top-left.
        const QLabel* preview = view.findChild<QLabel*>("imgPreview");
        ASSERT_NE(preview, nullptr);
        if (c.picture.isValid()) {
            EXPECT_EQ(preview->size(), c.picture);
            EXPECT_EQ(preview->pos(), QPoint(0, 0));
        }
    }
}

TEST(ImageView, PcxPixelsReachTheScreenUnchanged) {
    // A width of 31 is no multiple of 8: at one bit per pixel a row fills 3 bytes and 7 bits of a
    // fourth, so mistakes at the row's end would show.
    const QImage picture = indexedPicture(31, 9, 16);
    const QString path = freshDir() + "/ega.pcx";
    writeFile(path, writePcx(picture, PcxKind::Planar16));
    TfrmImageView view(nullptr);
    view.LoadImageFile(path);
    // Checked first, as the loop reads pixels by position and needs both pictures to be equally
    // large.
    ASSERT_EQ(view.picture().size(), QSize(31, 9));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 31; ++x)
            ASSERT_EQ(view.picture().pixel(x, y), picture.pixel(x, y)) << x << "," << y;
}

// Neither file is created. A missing .pcx is refused like any other, unlike the fake.pcx row
// above, which can be read and is accepted without a picture.
TEST(ImageView, MissingOrUnreadableFileLeavesTheViewerEmpty) {
    const QString dir = freshDir();
    for (const QString& name : {QString("gone.png"), QString("gone.pcx")}) {
        TfrmImageView view(nullptr);
        view.LoadImageFile(dir + "/" + name);
        EXPECT_EQ(view.windowTitle(), "Image Viewer") << name.toStdString();
        EXPECT_EQ(view.outerSize(), QSize(484, 383));
        EXPECT_TRUE(view.FImageFileName().isEmpty());
    }
}

// A pipe would wait for a writer for ever and /dev/zero never ends: the
// viewer refuses both without reading and stays empty.
TEST(ImageView, APcxNameOnSomethingThatIsNoFileLeavesTheViewerEmpty) {
    const QString dir = freshDir();
    const QString pipe = dir + "/pipe.pcx";
    // Mode 0600 lets the test's own user open the pipe, so a refusal cannot come from missing
    // permissions.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString endless = dir + "/zero.pcx";
    // Makes a symbolic link, so the .pcx name leads to the device.
    ASSERT_TRUE(QFile::link("/dev/zero", endless));
    for (const QString& path : {pipe, endless}) {
        SCOPED_TRACE(path.toStdString());
        TfrmImageView view(nullptr);
        view.LoadImageFile(path);
        EXPECT_EQ(view.windowTitle(), "Image Viewer");
        EXPECT_TRUE(view.FImageFileName().isEmpty());
    }
}
