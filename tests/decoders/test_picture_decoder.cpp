#include "decoders/PcxWriter.h"
#include "decoders/PictureDecoder.h"
#include "support/Sandbox.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

using namespace parvell::decoders;

namespace {

QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

QImage solid(int w, int h, QColor colour = Qt::red) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Inserts an EXIF block with the given orientation right after the JPEG's
// start marker.
QByteArray withExifOrientation(QByteArray jpeg, quint16 orientation) {
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\0", 2);                     // one entry
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);   // Orientation, SHORT, 1
    tiff += char(orientation) + QByteArray("\0\0\0", 3); // value, padded
    tiff += QByteArray(4, '\0');                         // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = payload.size() + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += payload;
    return jpeg.insert(2, segment);
}

// Qt writes neither GIF nor Targa, so these two are made by hand.
QByteArray tinyGif() { // 1 x 1
    return QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
}

// Uncompressed, 24-bit, top-left origin, and version 1: no footer.
QByteArray targa(int w, int h) {
    QByteArray t(18, '\0');
    t[2] = 2;
    t[12] = char(w & 0xFF);
    t[13] = char(w >> 8);
    t[14] = char(h & 0xFF);
    t[15] = char(h >> 8);
    t[16] = 24;
    t[17] = 0x20;
    return t + QByteArray(w * h * 3, '\x40');
}

} // namespace

TEST(PictureDecoder, ExtensionIsTheLowerCasedTailOfTheNamePart) {
    const struct {
        const char* path;
        const char* ext;
    } cases[] = {
        {"/p/Photo.JPG", ".jpg"},     {"song.MIDI", ".midi"}, {"/a.b/readme", ""},
        {"/a/archive.tar.GZ", ".gz"}, {"/a/trailing.", "."},  {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lowerExtension(QString::fromUtf8(c.path)), QString::fromUtf8(c.ext)) << c.path;
    // Only A to Z fold; other letters are left as they are.
    EXPECT_EQ(lowerExtension(QStringLiteral("x.ÄBC")), QStringLiteral(".Äbc"));
}

TEST(PictureDecoder, ChoosesTheDecoderByExtension) {
    const struct {
        const char* ext;
        const char* format;
    } cases[] = {
        {".bmp", "bmp"},   {".dib", "bmp"},   {".ico", "ico"}, {".gif", "gif"},
        {".jpg", "jpeg"},  {".jpeg", "jpeg"}, {".png", "png"}, {".tga", "tga"},
        {".wbmp", "wbmp"}, {".pcx", "pcx"},   {".wmf", ""},    {".emf", ""},
        {".txt", ""},      {"", ""},          {".JPG", ""}, // callers lower-case first
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatForExtension(QString::fromUtf8(c.ext)), QByteArray(c.format)) << c.ext;
}

TEST(PictureDecoder, DecodesEveryKindByItsNameNotItsContent) {
    const QImage picture = solid(12, 7, Qt::blue);
    const struct {
        const char* name;
        QByteArray bytes;
        QSize size;
    } cases[] = {
        {"Photo.JPG", encode(picture, "jpeg"), {12, 7}},
        {"a.png", encode(picture, "png"), {12, 7}},
        {"a.bmp", encode(picture, "bmp"), {12, 7}},
        {"a.DIB", encode(picture, "bmp"), {12, 7}},
        {"a.gif", tinyGif(), {1, 1}},
        {"a.tga", targa(12, 7), {12, 7}},
        {"a.ico", encode(picture, "ico"), {12, 7}},
        {"a.wbmp", encode(picture.convertToFormat(QImage::Format_Mono), "wbmp"), {12, 7}},
        {"a.pcx", parvell::test::writePcx(picture, parvell::test::PcxKind::Rgb24), {12, 7}},
    };
    for (const auto& c : cases) {
        QString error;
        const QImage image = decodePicture(c.bytes, QString::fromUtf8(c.name), {}, &error);
        EXPECT_EQ(image.size(), c.size) << c.name << ": " << error.toStdString();
    }
    // PNG bytes under a JPEG name are a damaged JPEG, not a PNG.
    QString error;
    EXPECT_TRUE(decodePicture(encode(picture, "png"), "x.jpg", {}, &error).isNull());
    EXPECT_TRUE(error.startsWith("x.jpg")) << error.toStdString();
}

TEST(PictureDecoder, FailuresSayWhatAndWhich) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* mentions;
    } cases[] = {
        {"clip.wmf", QByteArray(100, 'x'), ".wmf"},
        {"readme", QByteArray(100, 'x'), "no extension"},
        {"broken.jpg", encode(solid(40, 40), "jpeg").left(200), "broken.jpg"},
        {"short.pcx", QByteArray(20, '\x0A'), "short.pcx"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_TRUE(decodePicture(c.bytes, QString::fromUtf8(c.name), {}, &error).isNull())
            << c.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.mentions))) << error.toStdString();
    }
    QString error;
    EXPECT_TRUE(decodePictureFile("/nonexistent/folder/a.png", {}, &error).isNull());
    EXPECT_TRUE(error.contains("/nonexistent/folder/a.png")) << error.toStdString();
}

TEST(PictureDecoder, ShrinksToFitButNeverEnlarges) {
    const struct {
        const char* name;
        QByteArray bytes;
    } big[] = {
        {"big.jpg", encode(solid(400, 200), "jpeg")},
        {"big.png", encode(solid(400, 200), "png")},
        {"big.pcx", parvell::test::writePcx(solid(400, 200), parvell::test::PcxKind::Rgb24)},
    };
    for (const auto& c : big) {
        EXPECT_EQ(decodePicture(c.bytes, c.name, QSize(100, 100)).size(), QSize(100, 50)) << c.name;
        EXPECT_EQ(decodePicture(c.bytes, c.name, QSize(1000, 1000)).size(), QSize(400, 200))
            << c.name;
        EXPECT_EQ(decodePicture(c.bytes, c.name).size(), QSize(400, 200)) << c.name;
    }
}

TEST(PictureDecoder, AppliesExifOrientationAlsoWhenShrinking) {
    const QByteArray jpeg = withExifOrientation(encode(solid(40, 20), "jpeg"), 6);
    EXPECT_EQ(decodePicture(jpeg, "turned.jpg").size(), QSize(20, 40));
    EXPECT_EQ(decodePicture(jpeg, "turned.jpg", QSize(10, 10)).size(), QSize(5, 10));
}

TEST(PictureDecoder, ReadsFilesFromDisk) {
    const QString path = parvell::test::freshDir() + "/Shot.PNG";
    parvell::test::writeFile(path, encode(solid(5, 3), "png"));
    QString error;
    EXPECT_EQ(decodePictureFile(path, {}, &error).size(), QSize(5, 3)) << error.toStdString();
}
