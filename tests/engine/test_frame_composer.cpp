#include "EngineSlides.h"

#include <gtest/gtest.h>
#include <support/ExifJpeg.h>

#include <QBuffer>
#include <QPainter>

using parvell::show::PlacementOptions;
using parvell::test::engineFrame;
using parvell::test::optionsFor;

namespace {

// Four coloured quarters, so any shift or flip of the visible part shows.
QImage quarters(const QSize& size) {
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    const int w = size.width() / 2, h = size.height() / 2;
    p.fillRect(0, 0, w, h, QColor(200, 0, 0));
    p.fillRect(w, 0, size.width() - w, h, QColor(0, 200, 0));
    p.fillRect(0, h, w, size.height() - h, QColor(0, 0, 200));
    p.fillRect(w, h, size.width() - w, size.height() - h, QColor(200, 200, 0));
    return img;
}

QByteArray encode(const QImage& img, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format, 100);
    return bytes;
}

int differing(const QImage& a, const QImage& b, int tolerance) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += (std::abs(qRed(p) - qRed(q)) > tolerance ||
                  std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                  std::abs(qBlue(p) - qBlue(q)) > tolerance);
        }
    return n;
}

// What the frame should be: the background, and the picture scaled
// smoothly by Qt into the place the rules give it.
QImage composeFrame(const QImage& picture, const QSize& screen, const PlacementOptions& placement,
                    const QColor& background) {
    QImage frame(screen, QImage::Format_RGB32);
    frame.fill(background);
    const parvell::show::Rect r = parvell::show::placePicture(
        {picture.width(), picture.height()}, {screen.width(), screen.height()}, placement);
    if (!r.isEmpty())
        QPainter(&frame).drawImage(QPoint(r.x, r.y),
                                   picture.scaled(QSize(r.width, r.height), Qt::IgnoreAspectRatio,
                                                  Qt::SmoothTransformation));
    return frame;
}

// The frame the engine makes of the bytes, from memory or as they come.
QImage composePictureFrame(const QByteArray& bytes, const QString& name, const QSize& screen,
                           const PlacementOptions& placement, const QColor& background,
                           QString* error = nullptr, QRect* placed = nullptr,
                           bool streamed = false) {
    return engineFrame(bytes, name, screen, optionsFor(placement, background), streamed, error,
                       placed);
}

struct ComposeCase {
    const char* name;
    QSize picture;
    PlacementOptions placement;
};

class ComposeTable : public ::testing::TestWithParam<ComposeCase> {};

// Whatever shortcut the decoding takes (scaled while decoding, only the
// visible part), the frame is the picture placed as the rules say.
TEST_P(ComposeTable, FrameEqualsThePlacedPicture) {
    const ComposeCase& c = GetParam();
    const QSize screen(320, 200);
    const QImage picture = quarters(c.picture);
    for (const char* format : {"png", "jpg", "bmp"}) {
        SCOPED_TRACE(format);
        const QString name = QStringLiteral("picture.%1").arg(format);
        QString error;
        const QImage expected = composeFrame(picture, screen, c.placement, Qt::black);
        for (const bool streamed : {false, true}) {
            const QImage frame =
                composePictureFrame(encode(picture, format), name, screen, c.placement, Qt::black,
                                    &error, nullptr, streamed);
            ASSERT_FALSE(frame.isNull()) << error.toStdString();
            ASSERT_EQ(frame.size(), screen);
            // Edges between quarters may blur by a pixel when scaled.
            EXPECT_LT(differing(frame, expected, 40), screen.width() * 6) << streamed;
        }
    }
}

PlacementOptions natural(bool center) {
    PlacementOptions o;
    o.center = center;
    return o;
}
PlacementOptions fitted() {
    PlacementOptions o;
    o.autoSize = o.keepAspect = o.center = true;
    return o;
}
PlacementOptions stretched() {
    PlacementOptions o;
    o.stretch = o.keepAspect = o.center = true;
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ComposeTable,
    ::testing::Values(ComposeCase{"small", {100, 60}, natural(true)},
                      ComposeCase{"huge centred", {1000, 700}, natural(true)},
                      ComposeCase{"huge top-left", {1000, 700}, natural(false)},
                      ComposeCase{"huge fitted", {1000, 700}, fitted()},
                      // A JPEG decodes at an eighth of its size here...
                      ComposeCase{"eight times fitted", {2560, 1600}, fitted()},
                      // ...and at its own size when no fraction divides it.
                      ComposeCase{"odd sized fitted", {1001, 701}, fitted()},
                      ComposeCase{"small stretched", {100, 60}, stretched()}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ' || ch == '-')
                ch = '_';
        return n;
    });

// A camera's turned JPEG is decoded at a fraction of its size too, and
// comes out upright: the fraction is chosen for the turned picture.
TEST(ComposeFrame, AJpegTurnedByItsExifIsShownUprightWhenDecodedSmaller) {
    const QSize screen(320, 200);
    // Stored turned a quarter to the left; EXIF 6 turns it back.
    const QImage upright = quarters({800, 1200});
    const QImage stored = upright.transformed(QTransform().rotate(-90));
    const QByteArray jpeg = parvell::test::withExifOrientation(encode(stored, "jpg"), 6);
    QString error;
    QRect placed;
    const QImage frame =
        composePictureFrame(jpeg, "turned.jpg", screen, fitted(), Qt::black, &error, &placed);
    ASSERT_FALSE(frame.isNull()) << error.toStdString();
    const QImage expected = composeFrame(upright, screen, fitted(), Qt::black);
    EXPECT_EQ(placed.height(), 200);
    EXPECT_NEAR(placed.width(), 133, 1);
    EXPECT_LT(differing(frame, expected, 40), screen.width() * 6);
}

// Every name of a kind the engine shows reaches its decoder, from memory
// and while the entry is still being read (which a JPEG's names all decode
// along with).
TEST(ComposeFrame, EveryNameOfAShownKindIsShown) {
    const QSize screen(320, 200);
    const QImage picture = quarters({640, 400});
    const QImage expected = composeFrame(picture, screen, fitted(), Qt::black);
    const QByteArray jpeg = encode(picture, "jpg");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a.jpg", jpeg},
        {"a.JPEG", jpeg},
        {"a.jpe", jpeg},
        {"camera.jfif", jpeg},
        {"a.JFIF", jpeg},
        {"print.tif", encode(picture, "tiff")},
        {"old.dib", encode(picture, "bmp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const QImage frame =
            composePictureFrame(c.bytes, c.name, screen, fitted(), Qt::black, &error);
        ASSERT_FALSE(frame.isNull()) << error.toStdString();
        EXPECT_LT(differing(frame, expected, 40), screen.width() * 6);
        const QImage streamed = composePictureFrame(c.bytes, c.name, screen, fitted(), Qt::black,
                                                    &error, nullptr, true);
        ASSERT_FALSE(streamed.isNull()) << error.toStdString();
        EXPECT_LT(differing(streamed, expected, 40), screen.width() * 6);
    }
}

TEST(ComposeFrame, UndecodableBytesGiveANullFrameAndAReason) {
    QString error;
    EXPECT_TRUE(
        composePictureFrame("not a picture", "x.png", {64, 64}, {}, Qt::black, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(
        composePictureFrame("whatever", "x.unknown", {64, 64}, {}, Qt::black, &error).isNull());
    // Metafiles are the Windows engine's alone.
    error.clear();
    EXPECT_TRUE(
        composePictureFrame("whatever", "clip.wmf", {64, 64}, {}, Qt::black, &error).isNull());
    EXPECT_TRUE(error.contains(".wmf")) << error.toStdString();
}

} // namespace
