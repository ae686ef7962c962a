/*
 * Tests the path from a file name to a decoded picture: the extension gives a kind, the kind a Qt
 * format name, and that format decodes the bytes, shrunk to a bound if one is given. Inputs are
 * made in memory, by Qt where it can write the format and by small byte builders for Targa, so
 * their sizes and colours are known beforehand. Failures have to give a null image and a message
 * naming the picture. decodePictureFile is tested for what the disk adds: missing, special and
 * oversized files.
 */
#include "decoders/PcxWriter.h"
#include "decoders/PictureDecoder.h"
#include "support/Sandbox.h"

#include "support/ExifJpeg.h"
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace parvell::decoders;
using parvell::test::withExifOrientation;

namespace {

// A failed save is recorded but does not stop the test, so the decoding checks that follow may
// then fail as well.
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

// Qt writes neither GIF nor Targa, so these two are made by hand.
QByteArray tinyGif() { // 1 x 1
    return QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
}

// Uncompressed, 24-bit, top-left origin, and version 1: no footer.
QByteArray targa(int w, int h) {
    // Width and height are little-endian, and the depth at byte 16 is in bits. A file of this kind
    // carries no signature, so the name has to say what it is.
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

// The dot has to lie behind the last slash: /a.b/readme has no extension. A name ending in a dot
// gives the dot alone, which is not the same as none.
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

// Runs both steps together, name to kind and kind to format. An empty format covers two cases:
// kinds that are known but not shown, such as .wmf, and names that give no picture kind, such as
// .txt.
TEST(PictureDecoder, ChoosesTheDecoderByTheKindTheNameNames) {
    const struct {
        const char* name;
        const char* format;
    } cases[] = {
        {"a.bmp", "bmp"},  {"a.DIB", "bmp"},   {"a.ico", "ico"},   {"a.gif", "gif"},
        {"a.JPG", "jpeg"}, {"a.jpeg", "jpeg"}, {"a.jpe", "jpeg"},  {"a.JFIF", "jpeg"},
        {"a.png", "png"},  {"a.tga", "tga"},   {"a.wbmp", "wbmp"}, {"a.pcx", "pcx"},
        {"a.tif", "tiff"}, {"a.wmf", ""},      {"a.emf", ""},      {"a.txt", ""},
        {"readme", ""},    {"/a.jpg/b", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatForKind(pictureKindOf(QString::fromUtf8(c.name))), QByteArray(c.format))
            << c.name;
}

// The core's table says what the Linux engine shows; Qt must have a reader
// for each of those kinds, and none is chosen for the others.
TEST(PictureDecoder, QtReadsEveryKindTheLinuxEngineShows) {
    using parvell::show::PictureKind;
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    // The kinds are listed by hand, so a new one is not tested until it is added here.
    for (const PictureKind kind :
         {PictureKind::Jpeg, PictureKind::Png, PictureKind::Gif, PictureKind::Bmp,
          PictureKind::Icon, PictureKind::Targa, PictureKind::Pcx, PictureKind::Wbmp,
          PictureKind::Tiff, PictureKind::Metafile, PictureKind::None}) {
        const QByteArray format = formatForKind(kind);
        const bool shown = parvell::show::engineShows(kind, parvell::show::EnginePlatform::Linux);
        // Holds both ways: a shown kind needs a format, and a kind not shown must have none. Qt's
        // list is consulted just for the shown ones.
        EXPECT_EQ(!format.isEmpty(), shown) << int(kind);
        EXPECT_TRUE(!shown || readable.contains(format)) << format.constData();
    }
}

TEST(PictureDecoder, DecodesEveryKindByItsNameNotItsContent) {
    // Width and height differ, so swapping them would show. The checks compare sizes and not
    // colours, which lets lossy JPEG and two-colour WBMP share the table.
    const QImage picture = solid(12, 7, Qt::blue);
    const struct {
        const char* name;
        QByteArray bytes;
        QSize size;
    } cases[] = {
        {"Photo.JPG", encode(picture, "jpeg"), {12, 7}},
        {"scan.jpe", encode(picture, "jpeg"), {12, 7}},
        {"camera.JFIF", encode(picture, "jpeg"), {12, 7}},
        {"print.tif", encode(picture, "tiff"), {12, 7}},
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
    // The bytes decode well under a .png name, as the table shows, so the failure here comes from
    // the name alone.
    EXPECT_TRUE(decodePicture(encode(picture, "png"), "x.jpg", {}, &error).isNull());
    EXPECT_TRUE(error.startsWith("x.jpg")) << error.toStdString();
}

TEST(PictureDecoder, FailuresSayWhatAndWhich) {
    // The third field is what the message has to mention: the extension when the kind is not
    // supported, the lack of one, or the name of the damaged picture.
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
    // Here the message carries the whole path, as no shorter name was handed over.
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
        // The tighter side decides: 400 x 200 into 100 x 100 is divided by 4 and gives 100 x 50. A
        // bound of 1000 x 1000, or none, leaves the size as it is.
        EXPECT_EQ(decodePicture(c.bytes, c.name, QSize(100, 100)).size(), QSize(100, 50)) << c.name;
        EXPECT_EQ(decodePicture(c.bytes, c.name, QSize(1000, 1000)).size(), QSize(400, 200))
            << c.name;
        EXPECT_EQ(decodePicture(c.bytes, c.name).size(), QSize(400, 200)) << c.name;
    }
}

TEST(PictureDecoder, AppliesExifOrientationAlsoWhenShrinking) {
    // Orientation 6 means a quarter turn, so 40 x 20 is shown as 20 x 40. Within 10 x 10 that
    // becomes 5 x 10; without the turn it would be 10 x 5.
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

namespace {

// A Targa header, top-left origin, with no identification text.
QByteArray targaHeader(int type, int w, int h, int depth, int mapLength = 0, int mapBits = 0) {
    // With no identification text and a map origin of zero, the colour map, if any, starts right
    // behind these 18 bytes and the pixel data follows it. Byte 7 is the size of a map entry in
    // bits, while the depth at byte 16 is that of the stored index.
    QByteArray t(18, '\0');
    t[1] = char(mapLength ? 1 : 0);
    t[2] = char(type);
    t[5] = char(mapLength & 0xFF);
    t[6] = char(mapLength >> 8);
    t[7] = char(mapBits);
    t[12] = char(w & 0xFF);
    t[13] = char(w >> 8);
    t[14] = char(h & 0xFF);
    t[15] = char(h >> 8);
    t[16] = char(depth);
    t[17] = 0x20;
    return t;
}

// count must be 1 to 128, as it is stored less one in seven bits under a set top bit: a run of 6
// starts with 0x85.
QByteArray runPacket(int count, const QByteArray& pixel) {
    return char(0x80 | (count - 1)) + pixel;
}

// count is in pixels, not bytes, and has to be passed because the depth is not known here: two
// 24-bit pixels are 6 bytes behind a 0x01. It must not exceed 128, or the top bit would turn the
// packet into a run.
QByteArray rawPacket(const QByteArray& pixels, int count) {
    return char(count - 1) + pixels;
}

} // namespace

TEST(PictureDecoder, DecodesRunLengthAndGreyscaleTarga) {
    // The three channels differ, so reading them in the wrong order gives another colour.
    const QByteArray red("\x20\x10\xE0", 3); // blue, green, red
    const QByteArray green("\x10\xC0\x20", 3);
    // 4 x 3: a run of 6 that crosses a row end, then raw pixels, then a run
    // longer than what is left, which ends with the picture.
    const QByteArray rleColour = targaHeader(10, 4, 3, 24) + runPacket(6, red) +
                                 rawPacket(green + red, 2) + runPacket(9, green);
    // The run of 4 fills row 0 and reaches (0, 1); the raw bytes 0xC8 and 0x64 then land on (1, 1)
    // and (2, 1). The uncompressed file below holds the same picture.
    const QByteArray rleGrey = targaHeader(11, 3, 2, 8) + runPacket(4, QByteArray("\x30", 1)) +
                               rawPacket(QByteArray("\xC8\x64", 2), 2);
    const QByteArray grey = targaHeader(3, 3, 2, 8) + QByteArray("\x30\x30\x30\x30\xC8\x64", 6);
    // The map holds green as entry 0 and red as entry 1. Three pixels of index 1 are red, and the
    // last, of index 0, is green. The explicit length keeps the zero byte from ending the string.
    const QByteArray rleMapped = targaHeader(9, 2, 2, 8, 2, 24) + green + red +
                                 runPacket(3, QByteArray("\x01", 1)) +
                                 rawPacket(QByteArray("\x00", 1), 1);
    const struct {
        const char* what;
        QByteArray bytes;
        QSize size;
        QList<std::pair<QPoint, QColor>> pixels;
    } cases[] = {
        {"run-length true colour",
         rleColour,
         {4, 3},
         {{{0, 0}, QColor(0xE0, 0x10, 0x20)},
          {{1, 1}, QColor(0xE0, 0x10, 0x20)},
          {{2, 1}, QColor(0x20, 0xC0, 0x10)},
          {{3, 1}, QColor(0xE0, 0x10, 0x20)},
          {{3, 2}, QColor(0x20, 0xC0, 0x10)}}},
        {"run-length greyscale",
         rleGrey,
         {3, 2},
         {{{0, 0}, QColor(0x30, 0x30, 0x30)},
          {{0, 1}, QColor(0x30, 0x30, 0x30)},
          {{1, 1}, QColor(0xC8, 0xC8, 0xC8)},
          {{2, 1}, QColor(0x64, 0x64, 0x64)}}},
        {"greyscale", grey, {3, 2}, {{{2, 1}, QColor(0x64, 0x64, 0x64)}}},
        {"run-length colour-mapped",
         rleMapped,
         {2, 2},
         {{{0, 0}, QColor(0xE0, 0x10, 0x20)}, {{1, 1}, QColor(0x20, 0xC0, 0x10)}}},
    };
    for (const auto& c : cases) {
        QString error;
        const QImage image = decodePicture(c.bytes, "a.tga", {}, &error);
        // Asserted, not just expected: the pixels below can be read only if the picture has its
        // full size.
        ASSERT_EQ(image.size(), c.size) << c.what << ": " << error.toStdString();
        for (const auto& [at, colour] : c.pixels)
            EXPECT_EQ(image.pixelColor(at), colour) << c.what << " at " << at.x() << "," << at.y();
    }
}

TEST(PictureDecoder, TargaOfEveryOriginAndDepthComesOutAsStored) {
    // 2 x 2: red, green over blue, white, whichever way the file stores it.
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), white(255, 255, 255);
    // Gives one pixel as the file stores it. At 16 bits it is a set top bit and five bits per
    // channel, low byte first: red is 0x8000 | 31 << 10 = 0xFC00, stored as 00 FC. The test
    // colours use just 0 and 255, so the expected values need no rounding.
    const auto stored = [](int depth, const QColor& c) {
        if (depth == 16) {
            const int v = 0x8000 | (c.red() >> 3) << 10 | (c.green() >> 3) << 5 | (c.blue() >> 3);
            return QByteArray(1, char(v & 0xFF)) + char(v >> 8);
        }
        QByteArray p(1, char(c.blue()));
        p += char(c.green());
        p += char(c.red());
        if (depth == 32)
            p += char(0); // a fourth byte left at zero: no alpha meant
        return p;
    };
    // In the descriptor, 0x20 means the top row comes first and 0x10 that rows run from right to
    // left. With 0x00 the bottom row leads, so blue and white are stored before red and green.
    const struct {
        const char* what;
        int depth;
        int descriptor;
        QList<QColor> order; // as stored
    } cases[] = {
        {"bottom-left", 24, 0x00, {blue, white, red, green}},
        {"bottom-right", 24, 0x10, {white, blue, green, red}},
        {"top-right", 24, 0x30, {green, red, white, blue}},
        {"16-bit, top-left", 16, 0x20, {red, green, blue, white}},
        {"32-bit, alpha unused", 32, 0x20, {red, green, blue, white}},
    };
    for (const auto& c : cases) {
        QByteArray file = targaHeader(2, 2, 2, c.depth);
        file[17] = char(c.descriptor);
        for (const QColor& colour : c.order)
            file += stored(c.depth, colour);
        QString error;
        const QImage image = decodePicture(file, "a.tga", {}, &error);
        ASSERT_EQ(image.size(), QSize(2, 2)) << c.what << ": " << error.toStdString();
        // QColor compares alpha too, so the 32-bit case also fails if its zero fourth byte makes
        // the pixels transparent.
        EXPECT_EQ(image.pixelColor(0, 0), red) << c.what;
        EXPECT_EQ(image.pixelColor(1, 0), green) << c.what;
        EXPECT_EQ(image.pixelColor(0, 1), blue) << c.what;
        EXPECT_EQ(image.pixelColor(1, 1), white) << c.what;
    }
}

TEST(PictureDecoder, DamagedOrOversizedTargaIsAnErrorNotACrash) {
    const QByteArray pixel("\x20\x10\xE0", 3);
    // The mentioned text ties each failure to its cause, so rewording the decoder's messages means
    // changing this table. The short files each miss their end in another place: 5 of 16 pixels, 4
    // of 6 raw bytes, or a run of 2 (0x81) with no pixel behind it. The map case asks for index 5
    // of a map with one entry.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* mentions;
    } cases[] = {
        {"runs that stop short", targaHeader(10, 4, 4, 24) + runPacket(5, pixel), "ends early"},
        {"a raw packet cut inside its pixels",
         targaHeader(10, 2, 1, 24) + rawPacket(pixel + pixel.left(1), 2), "ends early"},
        {"a run packet without its pixel", targaHeader(10, 2, 1, 24) + char(0x81), "ends early"},
        {"greyscale cut short", targaHeader(3, 3, 3, 8) + QByteArray(4, '\x10'), "ends early"},
        {"an index outside the map",
         targaHeader(9, 1, 1, 8, 1, 24) + pixel + runPacket(1, QByteArray("\x05", 1)), "map"},
        {"a size no memory would hold",
         targaHeader(10, 65535, 65535, 32) + runPacket(128, pixel + char(0)), "too large"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_TRUE(decodePicture(c.bytes, "bad.tga", {}, &error).isNull()) << c.what;
        EXPECT_TRUE(error.startsWith("bad.tga") && error.contains(c.mentions))
            << c.what << ": " << error.toStdString();
    }
}

TEST(PictureDecoder, FilesThatAreNotPlainPicturesAreRefusedUnread) {
    const QString dir = parvell::test::freshDir();
    const QString fifo = dir + "/pipe.png";
    // Nothing writes to this pipe, so an ordinary open for reading would block and the test would
    // hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Larger than any picture may be, yet costing no disk: a hole.
    const QString huge = dir + "/huge.bmp";
    {
        // The inner scope closes the file before it is decoded. It is one byte over the limit, the
        // smallest size to be refused.
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kMaxPictureFileBytes + 1));
    }
    // /dev/zero never comes to an end, so it has to be turned away by its type and not by how much
    // was read.
    const struct {
        QString path;
        const char* mentions;
    } cases[] = {
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir, "not a regular file"},
        {huge, "larger than"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_TRUE(decodePictureFile(c.path, {}, &error).isNull()) << c.path.toStdString();
        EXPECT_TRUE(error.contains(c.path) && error.contains(c.mentions)) << error.toStdString();
    }
}

TEST(PictureDecoder, APictureClaimingVastDimensionsIsRefusedNotAllocated) {
    // A real PNG whose header is made to claim 40000 x 40000 (6 GB of
    // pixels); its CRC is put right so only the size is wrong.
    QByteArray png = encode(solid(8, 8), "png");
    // Finds the chunk's type field; the width follows 4 bytes later and the height 8. Without the
    // assertion, a missing chunk (-1) would have the loop patch bytes near the start of the file.
    const int ihdr = png.indexOf("IHDR");
    ASSERT_GT(ihdr, 0);
    for (int at : {ihdr + 4, ihdr + 8}) {
        png[at] = 0;
        png[at + 1] = 0;
        // PNG numbers are big-endian: 40000 is 0x9C40, stored as 00 00 9C 40.
        png[at + 2] = char(40000 >> 8);
        png[at + 3] = char(40000 & 0xFF);
    }
    // The CRC-32 of PNG, bit by bit, over the 4 type bytes and 13 data bytes of the chunk. Left
    // stale, it could get the file refused for its checksum before its size mattered.
    quint32 crc = 0xFFFFFFFF;
    for (int i = ihdr; i < ihdr + 17; ++i) {
        crc ^= quint8(png[i]);
        // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied just when a one is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    crc = ~crc;
    // Stored right behind the 17 bytes it covers, highest byte first: the shifts are 24, 16, 8 and
    // 0.
    for (int i = 0; i < 4; ++i)
        png[ihdr + 17 + i] = char(crc >> (24 - 8 * i));
    QString error;
    EXPECT_TRUE(decodePicture(png, "vast.png", {}, &error).isNull());
    EXPECT_TRUE(error.startsWith("vast.png")) << error.toStdString();
}
