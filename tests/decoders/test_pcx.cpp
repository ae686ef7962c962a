/*
 * Holds decodePcx to pictures it has to reproduce and to bytes it has to refuse. Pictures written
 * by writePcx are decoded and compared pixel by pixel with their source. The finer points of the
 * format use files laid out by hand from header() and greyPalette(), so their expected values rest
 * on literal bytes and not on the writer. The last test goes through QImageReader instead of
 * calling the decoder.
 */
#include "decoders/PcxDecoderQt.h"
#include "decoders/PcxWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

using parvell::decoders::decodePcx;
using parvell::decoders::looksLikePcx;
using parvell::test::PcxKind;
using parvell::test::writePcx;

namespace {

// A picture that exercises bit positions across byte ends (odd width), long
// runs (a uniform first row wider than one 63-byte run) and every colour.
QImage fixture(PcxKind kind) {
    // At one bit each, 157 pixels take 19 full bytes and 5 bits of a twentieth; 157 equal bytes
    // need at least three runs, 63 + 63 + 31.
    const int w = 157, h = 6;
    QImage image;
    if (kind == PcxKind::Rgb24) {
        image = QImage(w, h, QImage::Format_RGB32);
        // Row 0 is 200, or 0xC8: with its two top bits set, such a byte reads as a run code, so
        // even a single one can be stored only behind a run code.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, y == 0 ? qRgb(200, 200, 200) : qRgb(x, y * 40, (x * y) % 256));
        return image;
    }
    const int colours = kind == PcxKind::Mono ? 2 : kind == PcxKind::Planar16 ? 16 : 256;
    image = QImage(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    // Outside Mono, 255 - i differs for each index, so a pixel decoded to the wrong index also has
    // the wrong colour.
    for (int i = 0; i < colours; ++i)
        table.append(kind == PcxKind::Mono ? (i ? qRgb(255, 255, 255) : qRgb(0, 0, 0))
                                           : qRgb(i * 3 % 256, 255 - i, i * 11 % 256));
    image.setColorTable(table);
    // As 7 is odd, 16 neighbouring pixels of a lower row take all 16 indices of Planar16.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, y == 0 ? 1 : (x * 7 + y * 13) % colours);
    return image;
}

// Compares resolved colours, so the two images may differ in format. The size is asserted first
// because the loop reads both by the same coordinates.
void expectSamePixels(const QImage& expected, const QImage& actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(expected.pixel(x, y), actual.pixel(x, y)) << "at " << x << "," << y;
}

// Corners are inclusive and little-endian, with xMin and yMin left at zero: width 4 is stored as
// xMax 3. The palette from byte 16 on stays zero until a test fills it.
QByteArray header(int bpp, int planes, int width, int height, int bytesPerLine, int encoding = 1) {
    QByteArray h(128, '\0');
    h[0] = 0x0A;
    h[1] = 5;
    h[2] = char(encoding);
    h[3] = char(bpp);
    h[8] = char((width - 1) & 0xFF);
    h[9] = char((width - 1) >> 8);
    h[10] = char((height - 1) & 0xFF);
    h[11] = char((height - 1) >> 8);
    h[65] = char(planes);
    h[66] = char(bytesPerLine & 0xFF);
    h[67] = char(bytesPerLine >> 8);
    return h;
}

// Index i becomes grey i, so a stored byte can be read straight off its pixel. The marker and 256
// triples make 769 bytes.
QByteArray greyPalette() {
    QByteArray p(1, char(0x0C));
    for (int i = 0; i < 256; ++i)
        p.append(3, char(i));
    return p;
}

} // namespace

class PcxVariant : public ::testing::TestWithParam<PcxKind> {};

TEST_P(PcxVariant, DecodesEveryPixelOfWhatWasWritten) {
    const QImage original = fixture(GetParam());
    QString error;
    const QImage decoded = decodePcx(writePcx(original, GetParam()), &error);
    ASSERT_FALSE(decoded.isNull()) << error.toStdString();
    expectSamePixels(original, decoded);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, PcxVariant,
                         ::testing::Values(PcxKind::Mono, PcxKind::Planar16, PcxKind::Palette256,
                                           PcxKind::Rgb24));

TEST(PcxDecoder, RunsMayCrossLineEndsAndRawDataIsRead) {
    // One run of 8 fills both 4-byte lines.
    QByteArray rle = header(8, 1, 4, 2, 4) + QByteArray("\xC8\x05", 2) + greyPalette();
    QImage image = decodePcx(rle);
    ASSERT_EQ(image.size(), QSize(4, 2));
    EXPECT_EQ(image.pixel(3, 1), qRgb(5, 5, 5));

    // Each line is three pixels and a padding byte, so pixel (2, 1) is byte 4 + 2 of the data.
    // Read as run-length data, 0xC2 would repeat the next byte twice.
    QByteArray raw = header(8, 1, 3, 2, 4, 0) + QByteArray("\x01\xC2\x03\x00\x04\x05\x06\x00", 8) +
                     greyPalette();
    image = decodePcx(raw);
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0xC2, 0xC2, 0xC2)); // no run code in raw data
    EXPECT_EQ(image.pixel(2, 1), qRgb(6, 6, 6));
}

TEST(PcxDecoder, PackedTwoAndFourBitPixelsUseTheHeaderPalette) {
    // The high nibble comes first: 0x1F 0x20 gives 1, 15, 2 and an unused 0. Palette entries take
    // three bytes each, so entry 15 starts at 16 + 45.
    QByteArray four = header(4, 1, 3, 1, 2) + QByteArray("\x1F\x20", 2);
    four[16 + 3] = char(10);  // colour 1: red 10
    four[16 + 45] = char(99); // colour 15: red 99
    QImage image = decodePcx(four);
    ASSERT_EQ(image.size(), QSize(3, 1));
    EXPECT_EQ(qRed(image.pixel(0, 0)), 10);
    EXPECT_EQ(qRed(image.pixel(1, 0)), 99);
    EXPECT_EQ(image.pixelIndex(2, 0), 2);

    // Version 3 files have no palette of their own and mean the standard 16.
    QByteArray plain = four;
    plain[1] = 3;
    image = decodePcx(plain);
    ASSERT_EQ(image.size(), QSize(3, 1));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 170));
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));

    // 0x1B is 00 01 10 11 in binary, one pixel per pair from the top; the second byte is padding.
    QByteArray two = header(2, 1, 4, 1, 2) + QByteArray("\x1B\x00", 2);
    image = decodePcx(two);
    ASSERT_EQ(image.size(), QSize(4, 1));
    EXPECT_EQ(image.pixelIndex(0, 0), 0);
    EXPECT_EQ(image.pixelIndex(1, 0), 1);
    EXPECT_EQ(image.pixelIndex(2, 0), 2);
    EXPECT_EQ(image.pixelIndex(3, 0), 3);
}

TEST(PcxDecoder, RejectsDamagedAndHostileFiles) {
    const QByteArray good = writePcx(fixture(PcxKind::Rgb24), PcxKind::Rgb24);
    // Three planes of 2 bytes need 6 bytes: five are there, and the sixth announces a run of 1
    // whose value never comes.
    QByteArray runWithoutValue = header(8, 3, 2, 1, 2) + QByteArray("\x01\x02\x03\x04\x05\xC1", 6);
    QByteArray noPaletteMarker =
        header(8, 1, 4, 2, 4) + QByteArray("\xC8\x05", 2) + QByteArray(769, '\x01');
    // The data is complete for 2 x 1, so the reversed corners are the one thing wrong.
    QByteArray negative = header(8, 3, 2, 1, 2) + QByteArray(6, '\0');
    negative[8] = 0;
    negative[4] = 5; // xMin 5 > xMax 0
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"shorter than a header", good.left(60)},
        {"header without data", good.left(128)},
        {"cut in the middle", good.left(good.size() / 2)},
        {"run code as last byte", runWithoutValue},
        {"8-bit without palette", noPaletteMarker},
        {"xMax before xMin", negative},
        {"line too short for width", header(8, 3, 100, 1, 50) + QByteArray(300, '\0')},
        {"two 8-bit planes", header(8, 2, 2, 1, 2) + QByteArray(4, '\0')},
        {"huge size, tiny data", header(8, 3, 65535, 65535, 65535) + QByteArray(64, '\0')},
        {"not PCX at all", QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(200, '\0')},
    };
    for (const auto& c : cases) {
        // A fresh string per case, so that a message left by an earlier one cannot satisfy the
        // check.
        QString error;
        EXPECT_TRUE(decodePcx(c.bytes, &error).isNull()) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(PcxDecoder, RecognisesOnlyTheZSoftMarkerWithAKnownVersionAndEncoding) {
    EXPECT_TRUE(looksLikePcx(header(8, 1, 1, 1, 2)));
    QByteArray wrongVersion = header(8, 1, 1, 1, 2);
    wrongVersion[1] = 1;
    QByteArray wrongEncoding = header(8, 1, 1, 1, 2);
    wrongEncoding[2] = 2;
    EXPECT_FALSE(looksLikePcx(wrongVersion));
    EXPECT_FALSE(looksLikePcx(wrongEncoding));
    EXPECT_FALSE(looksLikePcx("BM6"));
    EXPECT_FALSE(looksLikePcx({}));
}

TEST(PcxDecoder, QtImageReaderFindsTheFormat) {
    EXPECT_TRUE(QImageReader::supportedImageFormats().contains("pcx"));
    QByteArray bytes = writePcx(fixture(PcxKind::Palette256), PcxKind::Palette256);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "pcx");
    // QImageReader gives an invalid size when a format's handler cannot report one, so this needs
    // the handler to know the size before read() runs.
    EXPECT_EQ(reader.size(), QSize(157, 6));
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), QSize(157, 6)) << reader.errorString().toStdString();
}
