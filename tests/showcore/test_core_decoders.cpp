/*
 * Feeds the Targa, PCX and WBMP decoders with files made in memory and compares the result pixel
 * by pixel as RGBA. For Targa, one small picture goes through encodeTarga in many stored forms and
 * must come back the same from each; a few files written by hand guard against an error shared by
 * encoder and decoder. The damaged files must give a null image and the expected kind of error.
 * The last tests cover the choice of a decoder, first by extension and then by signature.
 */
#include "showcore/CoreDecoders.h"
#include "showcore/PcxDecoder.h"
#include "showcore/TargaDecoder.h"
#include "showcore/WbmpDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

using namespace parvell::show;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<std::uint8_t, 4>;

// Passes on a pointer and a length, so the vector must live while the decoder reads. A temporary
// made within the same call does, as it lasts until the full expression ends.
ByteSpan span(const Bytes& b) {
    return {b.data(), b.size()};
}

Rgba pixelAt(const RgbaImage& image, int x, int y) {
    // A row holds four bytes a pixel in the order red, green, blue, alpha, so pixel 3 starts at
    // byte 12.
    const std::uint8_t* p = image.row(y) + std::size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void append(Bytes& to, const Bytes& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Low byte first, for values from 0 to 65535: 300 is 0x012C and becomes 2C 01. The two bytes must
// already exist.
void putLe16(Bytes& b, std::size_t at, int v) {
    b[at] = std::uint8_t(v & 0xFF);
    b[at + 1] = std::uint8_t(v >> 8);
}

// A small picture as rows of RGBA, top to bottom, for encoders to write.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;
    Rgba at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

void expectPicture(const Picture& expected, const DecodeResult& decoded, const std::string& what) {
    // A failed ASSERT leaves only this helper, so a caller's loop goes on with the next kind.
    // Success and size are checked before the pixels because the loops below read the decoded
    // image up to the expected width and height.
    ASSERT_TRUE(decoded.ok()) << what << ": " << decoded.message;
    ASSERT_EQ(decoded.image.width, expected.width) << what;
    ASSERT_EQ(decoded.image.height, expected.height) << what;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            ASSERT_EQ(pixelAt(decoded.image, x, y), expected.at(x, y))
                << what << " at " << x << "," << y;
}

// ---- Targa ------------------------------------------------------------

// Colours every stored depth can hold exactly: each channel is a 5-bit
// value widened to 8 bits, alpha is all or nothing.
const Rgba kRed{255, 0, 0, 255};
// Widening repeats the top bits of the 5-bit value below it: 16 becomes 128 + 4 = 132, 8 becomes
// 64 + 2 = 66 and 1 becomes 8. Other values would not survive the 15-bit and 16-bit forms, and the
// comparison is exact.
const Rgba kSeeThrough{0, 132, 255, 0};
const Rgba kGreen{8, 255, 66, 255};
const Rgba kWhite{255, 255, 255, 255};

// 5 x 3, odd so that bit and byte positions vary, with a run of seven that
// crosses the first row's end and repeats at the end of the picture.
Picture colourFixture() {
    // The rows are five red; red, red, see-through, green, white; and white, white, see-through,
    // see-through, green. No row or column reads the same backwards throughout, so a picture that
    // is flipped either way does not match.
    return {5,
            3,
            {kRed, kRed, kRed, kRed, kRed, kRed, kRed, kSeeThrough, kGreen, kWhite, kWhite, kWhite,
             kSeeThrough, kSeeThrough, kGreen}};
}

Picture greyFixture() {
    Picture p = colourFixture();
    // Each of the four colours gets a grey level of its own, the see-through one 0x80, so runs
    // begin and end where they do in the colour picture. Alpha is carried over for the kinds that
    // store it.
    for (Rgba& c : p.pixels) {
        const std::uint8_t level = c == kRed     ? 0x10
                                   : c == kGreen ? 0xC8
                                   : c == kWhite ? 0xFF
                                                 : 0x80;
        c = {level, level, level, c[3]};
    }
    return p;
}

Picture opaque(Picture p) {
    for (Rgba& c : p.pixels)
        c[3] = 255;
    return p;
}

struct TargaKind {
    const char* name;
    int type;  // 1, 2, 3, or 9, 10, 11 for run-length
    int depth; // of the stored pixels
    bool topDown = false;
    bool rightToLeft = false;
    int alphaBits = 0;
    int mapBits = 0;  // colour-mapped: the map's depth
    int mapFirst = 0; // colour-mapped: the index of the map's first entry
    int idLength = 0;
    // True if the file's alpha must reach the result. Otherwise the test expects every pixel to be
    // opaque, even where the encoder has written a zero alpha bit.
    bool expectAlpha = false;
};

Bytes storedColour(const Rgba& c, int bits) {
    if (bits == 15 || bits == 16) {
        // Red takes bits 10 to 14, green 5 to 9 and blue 0 to 4. kGreen (8, 255, 66) gives 1, 31
        // and 8, which is 0x07E8, stored as E8 07; with 16 bits its alpha sets the top bit and the
        // second byte becomes 87.
        int v = (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3);
        if (bits == 16 && c[3])
            v |= 0x8000;
        return {std::uint8_t(v & 0xFF), std::uint8_t(v >> 8)};
    }
    if (bits == 24)
        return {c[2], c[1], c[0]};
    return {c[2], c[1], c[0], c[3]};
}

// Packets as a simple encoder makes them: a run for two or more equal
// pixels in a row, raw packets between, neither longer than 128 pixels.
Bytes runLengthEncode(const std::vector<Bytes>& pixels) {
    Bytes out;
    std::size_t i = 0;
    while (i < pixels.size()) {
        std::size_t run = 1;
        // The bound of 128 comes from the packet's first byte, which has seven bits for the length
        // minus one. The run of seven reds gets 0x80 | 6 = 0x86.
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i])
            ++run;
        if (run >= 2) {
            out.push_back(std::uint8_t(0x80 | (run - 1)));
            append(out, pixels[i]);
            i += run;
            continue;
        }
        std::size_t raw = 1;
        // Pixel i is already known to differ from its neighbour. The raw packet takes in the next
        // pixel unless that one starts a run: for A B C C it holds A and B, and the two Cs are
        // left for a run packet. The last pixel has no neighbour, so it is taken without a
        // comparison.
        while (i + raw < pixels.size() && raw < 128 &&
               (i + raw + 1 >= pixels.size() || pixels[i + raw + 1] != pixels[i + raw]))
            ++raw;
        out.push_back(std::uint8_t(raw - 1));
        for (std::size_t k = 0; k < raw; ++k)
            append(out, pixels[i + k]);
        i += raw;
    }
    return out;
}

Bytes targaHeader(int idLength, int mapType, int type, int mapFirst, int mapLength, int mapBits,
                  int width, int height, int depth, int descriptor) {
    // Starts from zeros, so bytes 8 to 11, which no parameter sets, stay zero. Multi-byte fields
    // are little-endian.
    Bytes h(18, 0);
    h[0] = std::uint8_t(idLength);
    h[1] = std::uint8_t(mapType);
    h[2] = std::uint8_t(type);
    putLe16(h, 3, mapFirst);
    putLe16(h, 5, mapLength);
    h[7] = std::uint8_t(mapBits);
    putLe16(h, 12, width);
    putLe16(h, 14, height);
    h[16] = std::uint8_t(depth);
    h[17] = std::uint8_t(descriptor);
    return h;
}

Bytes encodeTarga(const Picture& picture, const TargaKind& k) {
    // The low three bits give the kind of picture, and bit 3 means run-length: 9, 10 and 11 become
    // 1, 2 and 3. Both encodings thus share the code that orders and stores the pixels.
    const int kind = k.type & 7;
    std::vector<Rgba> map;
    // The map holds each distinct colour once, in the order of first appearance from the top left:
    // red 0, see-through 1, green 2, white 3. For other kinds it stays empty and the header states
    // a map length of 0.
    if (kind == 1)
        for (const Rgba& c : picture.pixels)
            if (std::find(map.begin(), map.end(), c) == map.end())
                map.push_back(c);
    // The low bits carry the number of alpha bits, 0x10 says that columns run from right to left
    // and 0x20 that the top row comes first.
    const int descriptor = k.alphaBits | (k.rightToLeft ? 0x10 : 0) | (k.topDown ? 0x20 : 0);
    Bytes file = targaHeader(k.idLength, kind == 1 ? 1 : 0, k.type, k.mapFirst, int(map.size()),
                             k.mapBits, picture.width, picture.height, k.depth, descriptor);
    // The identification text lies between header and map. A decoder that did not skip its bytes
    // would read map or pixels from the wrong place.
    file.insert(file.end(), std::size_t(k.idLength), 'i');
    for (const Rgba& c : map)
        append(file, storedColour(c, k.mapBits));

    std::vector<Bytes> stored;
    for (int row = 0; row < picture.height; ++row) {
        // Without the top-down flag the first stored row is the picture's last one: with three
        // rows, row 0 takes y = 2.
        const int y = k.topDown ? row : picture.height - 1 - row;
        for (int column = 0; column < picture.width; ++column) {
            const int x = k.rightToLeft ? picture.width - 1 - column : column;
            const Rgba c = picture.at(x, y);
            // In a grey picture the three channels are equal, so one of them is enough; the 16-bit
            // form adds alpha as a second byte.
            if (kind == 3)
                stored.push_back(k.depth == 16 ? Bytes{c[0], c[3]} : Bytes{c[0]});
            else if (kind == 1) {
                // The stored index counts from the map's first entry. With a first entry of 200
                // white is 203, which still fits one byte; with 300 it is 303, or 2F 01 in two
                // bytes.
                const int index =
                    int(std::find(map.begin(), map.end(), c) - map.begin()) + k.mapFirst;
                stored.push_back(k.depth == 16
                                     ? Bytes{std::uint8_t(index & 0xFF), std::uint8_t(index >> 8)}
                                     : Bytes{std::uint8_t(index)});
            } else
                stored.push_back(storedColour(c, k.depth));
        }
    }
    // The whole picture is encoded in one go and not row by row, which is what lets a packet cross
    // the end of a row.
    if (k.type & 8)
        append(file, runLengthEncode(stored));
    else
        for (const Bytes& p : stored)
            append(file, p);
    return file;
}

} // namespace

TEST(TargaDecoder, DecodesEveryCommonKindTheRightWayUp) {
    // The values after the name follow the order of TargaKind's fields: type, depth, top-down,
    // right-to-left, alpha bits, map bits, first map index, length of the identification text, and
    // whether alpha is expected. Values left out keep their defaults.
    const TargaKind kinds[] = {
        {"24-bit, bottom-left origin", 2, 24},
        {"24-bit, top-left origin", 2, 24, true},
        {"24-bit, bottom-right origin", 2, 24, false, true},
        {"24-bit, top-right origin, with an identification text", 2, 24, true, true, 0, 0, 0, 7},
        {"32-bit with alpha", 2, 32, false, false, 8, 0, 0, 0, true},
        {"16-bit with an alpha bit", 2, 16, true, false, 1, 0, 0, 0, true},
        {"16-bit whose top bit is no alpha", 2, 16},
        {"15-bit", 2, 15, true},
        {"run-length 24-bit", 10, 24},
        {"run-length 32-bit, top-right origin", 10, 32, true, true, 8, 0, 0, 0, true},
        {"run-length 16-bit with an alpha bit", 10, 16, false, false, 1, 0, 0, 0, true},
        {"colour-mapped, 24-bit map", 1, 8, false, false, 0, 24},
        {"colour-mapped, 32-bit map", 1, 8, true, false, 8, 32, 0, 0, true},
        {"colour-mapped, 16-bit map, first entry 200", 1, 8, false, false, 0, 16, 200},
        {"colour-mapped, 15-bit map, 16-bit indexes", 1, 16, true, true, 0, 15, 300},
        {"run-length colour-mapped, 24-bit map", 9, 8, false, true, 0, 24},
    };
    for (const TargaKind& k : kinds) {
        // The encoder gets the fixture with its clear pixels in every case; only the expectation
        // changes. In the 16-bit kind without alpha bits those pixels have a zero top bit, which
        // must not make them transparent.
        const Picture expected = k.expectAlpha ? colourFixture() : opaque(colourFixture());
        expectPicture(expected, decodeTarga(span(encodeTarga(colourFixture(), k))), k.name);
    }
    const TargaKind greys[] = {
        {"greyscale", 3, 8},
        {"greyscale, top-right origin", 3, 8, true, true},
        {"run-length greyscale", 11, 8},
        {"greyscale with alpha", 3, 16, false, false, 8, 0, 0, 0, true},
        {"run-length greyscale with alpha", 11, 16, true, false, 8, 0, 0, 0, true},
    };
    for (const TargaKind& k : greys) {
        // The fixture's clear pixels are grey 0x80, so a decoder that dropped the colour of clear
        // pixels would not match.
        const Picture expected = k.expectAlpha ? greyFixture() : opaque(greyFixture());
        expectPicture(expected, decodeTarga(span(encodeTarga(greyFixture(), k))), k.name);
    }
}

TEST(TargaDecoder, StoredRowsAndColoursMeanWhatTheFormatSays) {
    // Written out by hand rather than by the test's encoder: 2 x 2, 24-bit,
    // bottom-left origin, so the first stored row is the bottom one, and
    // each pixel is blue, green, red.
    Bytes file = targaHeader(0, 0, 2, 0, 0, 0, 2, 2, 24, 0);
    // The first stored pixel is 00 00 FF, so red must appear at (0, 1), the left of the bottom
    // row. Had the decoder swapped red and blue or left the rows upside down, this corner would
    // not be red.
    append(file, {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00,   // bottom: red, green
                  0xFF, 0x00, 0x00, 0x10, 0x20, 0x30}); // top: blue, (0x30,0x20,0x10)
    DecodeResult r = decodeTarga(span(file));
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(pixelAt(r.image, 0, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(r.image, 1, 1), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(r.image, 0, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(r.image, 1, 0), (Rgba{0x30, 0x20, 0x10, 255}));

    // 16-bit: five bits a channel, red highest, widened to the full range.
    file = targaHeader(0, 0, 2, 0, 0, 0, 3, 1, 16, 0x20);
    append(file, {0x00, 0x7C, 0xE0, 0x03, 0x21, 0x04}); // 31,0,0  0,31,0  1,1,1
    r = decodeTarga(span(file));
    ASSERT_TRUE(r.ok()) << r.message;
    // The bytes 00 7C read as 0x7C00, which is 31 in the red bits; 31 widens to 255 and, in the
    // third pixel, 1 widens to 8.
    EXPECT_EQ(pixelAt(r.image, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(r.image, 1, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(r.image, 2, 0), (Rgba{8, 8, 8, 255}));
}

TEST(TargaDecoder, AnAlphaChannelThatIsZeroEverywhereMeansOpaque) {
    // Made opaque first and then cleared throughout, so the colours stay while not one alpha value
    // differs from zero. Type 2 stores the pixels raw and type 10 in packets, and both must give
    // the same answer.
    Picture clear = opaque(colourFixture());
    for (Rgba& c : clear.pixels)
        c[3] = 0;
    for (int type : {2, 10}) {
        const TargaKind k{"32-bit, alpha unused", type, 32};
        expectPicture(opaque(clear), decodeTarga(span(encodeTarga(clear, k))), k.name);
    }
    // One pixel that is not wholly clear makes the channel real.
    Picture partly = clear;
    // The header still states no alpha bits, so the decision rests on the stored values: one alpha
    // of 1 is enough to keep the zeros of the other pixels.
    partly.pixels[3][3] = 1;
    const DecodeResult r = decodeTarga(span(encodeTarga(partly, {"", 2, 32})));
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(pixelAt(r.image, 0, 0)[3], 0);
    EXPECT_EQ(pixelAt(r.image, 3, 0)[3], 1);
}

TEST(TargaDecoder, RunLengthPacketsCrossRowsAndStopAtThePictureEnd) {
    // 4 x 3, top-down: a run of 6 over the first row's end, two raw pixels,
    // then a run of 9 where only 4 pixels are left.
    Bytes file = targaHeader(0, 0, 10, 0, 0, 0, 4, 3, 24, 0x20);
    append(file, {0x85, 0x20, 0x10, 0xE0,                   // run of 6, red
                  0x01, 0x10, 0xC0, 0x20, 0x20, 0x10, 0xE0, // raw: green, red
                  0x88, 0x10, 0xC0, 0x20});                 // run of 9, green
    const DecodeResult r = decodeTarga(span(file));
    ASSERT_TRUE(r.ok()) << r.message;
    // The colours are written here as RGBA, while the file holds them as blue, green, red. The
    // first run fills row 0 and two pixels of row 1, the raw packet the rest of that row, and the
    // last run all of row 2; its five surplus pixels are dropped without an error.
    const Rgba red{0xE0, 0x10, 0x20, 255}, green{0x20, 0xC0, 0x10, 255};
    const Rgba rows[3][4] = {
        {red, red, red, red}, {red, red, green, red}, {green, green, green, green}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixelAt(r.image, x, y), rows[y][x]) << x << "," << y;
}

TEST(TargaDecoder, DamagedAndHostileFilesFailWithTheirReason) {
    // One pixel of 24 bits, so the cases that use it are refused for their header and not for a
    // lack of data, except for the map of 1000 entries, which would need 3000 bytes.
    const Bytes red{0x20, 0x10, 0xE0};
    auto with = [](Bytes head, const Bytes& tail) {
        append(head, tail);
        return head;
    };
    // The two size cases differ on purpose. 65535 x 65535 pixels of four bytes would be about 17
    // GB and is refused as too large. 4000 x 4000 needs only 64 MB, but its single packet 0xFF
    // covers 128 of 16 million pixels, so the data ends early. In the case with index 9 the map
    // starts at 10, so the index lies below it, not past its end.
    const struct {
        const char* what;
        Bytes bytes;
        DecodeError error;
        const char* mentions;
    } cases[] = {
        {"a header cut short", Bytes(10, 0), DecodeError::Damaged, "cut short"},
        {"no pixels", targaHeader(0, 0, 2, 0, 0, 0, 0, 5, 24, 0), DecodeError::Damaged,
         "no pixels"},
        {"Huffman-coded", with(targaHeader(0, 0, 32, 0, 0, 0, 1, 1, 24, 0), red),
         DecodeError::Unsupported, "type 32"},
        {"12-bit true colour", with(targaHeader(0, 0, 2, 0, 0, 0, 1, 1, 12, 0), red),
         DecodeError::Unsupported, "12-bit"},
        {"24-bit greyscale", with(targaHeader(0, 0, 3, 0, 0, 0, 1, 1, 24, 0), red),
         DecodeError::Unsupported, "greyscale"},
        {"colour-mapped without a map", with(targaHeader(0, 0, 1, 0, 0, 0, 1, 1, 8, 0), {0}),
         DecodeError::Unsupported, "colour map"},
        {"a map that runs past the end", with(targaHeader(0, 1, 1, 0, 1000, 24, 1, 1, 8, 0), red),
         DecodeError::Damaged, "inside its header"},
        {"an identification text past the end", targaHeader(200, 0, 2, 0, 0, 0, 1, 1, 24, 0),
         DecodeError::Damaged, "inside its header"},
        {"raw pixels cut short", with(targaHeader(0, 0, 3, 0, 0, 0, 3, 3, 8, 0), Bytes(4, 0x10)),
         DecodeError::Damaged, "ends early"},
        {"runs that stop short", with(targaHeader(0, 0, 10, 0, 0, 0, 4, 4, 24, 0), {0x84, 1, 2, 3}),
         DecodeError::Damaged, "ends early"},
        {"a raw packet cut inside its pixels",
         with(targaHeader(0, 0, 10, 0, 0, 0, 2, 1, 24, 0), {0x01, 1, 2, 3, 4}),
         DecodeError::Damaged, "ends early"},
        {"a run packet without its pixel",
         with(targaHeader(0, 0, 10, 0, 0, 0, 200, 1, 24, 0), {0xFF, 1, 2, 3, 0xFF}),
         DecodeError::Damaged, "ends early"},
        {"an index past the map", with(targaHeader(0, 1, 1, 0, 1, 24, 1, 1, 8, 0), {1, 2, 3, 5}),
         DecodeError::Damaged, "map lacks"},
        {"an index below the map's first entry",
         with(targaHeader(0, 1, 9, 10, 1, 24, 2, 1, 8, 0), {1, 2, 3, 0x81, 9}),
         DecodeError::Damaged, "map lacks"},
        {"a size no memory would hold",
         with(targaHeader(0, 0, 10, 0, 0, 0, 65535, 65535, 32, 0), {0xFF, 1, 2, 3, 4}),
         DecodeError::TooLarge, "too large"},
        {"a large picture from a few run bytes",
         with(targaHeader(0, 0, 10, 0, 0, 0, 4000, 4000, 32, 0), {0xFF, 1, 2, 3, 4}),
         DecodeError::Damaged, "ends early"},
    };
    for (const auto& c : cases) {
        const DecodeResult r = decodeTarga(span(c.bytes));
        // No partly decoded picture may come back with the error, even where some pixels were read
        // before the damage.
        EXPECT_TRUE(r.image.isNull()) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what << ": " << r.message;
        EXPECT_NE(r.message.find(c.mentions), std::string::npos) << c.what << ": " << r.message;
    }
}

// ---- PCX --------------------------------------------------------------

namespace {

Bytes pcxHeader(int bpp, int planes, int width, int height, int bytesPerLine, int encoding = 1,
                int version = 5) {
    Bytes h(128, 0);
    h[0] = 0x0A;
    h[1] = std::uint8_t(version);
    h[2] = std::uint8_t(encoding);
    h[3] = std::uint8_t(bpp);
    // The header stores the last column and row, not the size. The first ones stay 0, so a width
    // of 3 is written as 2. Width and height must be at least 1.
    putLe16(h, 8, width - 1);
    putLe16(h, 10, height - 1);
    h[65] = std::uint8_t(planes);
    putLe16(h, 66, bytesPerLine);
    return h;
}

Bytes greyPalette() {
    // The marker byte is followed by 256 triples of red, green and blue, 769 bytes in all. Entry i
    // is the grey level i, so an index can be read straight off the decoded colour.
    Bytes p{0x0C};
    for (int i = 0; i < 256; ++i)
        p.insert(p.end(), 3, std::uint8_t(i));
    return p;
}

} // namespace

TEST(PcxDecoder, PalettePicturesKeepTheirIndexesAndBecomeOpaqueRgba) {
    // 8-bit, 3 x 2 in lines of 4: a run of 5 crosses the first line's end.
    Bytes file = pcxHeader(8, 1, 3, 2, 4);
    // 0xC5 means that the next byte comes five times. The lines are then 7 7 7 7 and 7 9 10 11;
    // the fourth byte of each only pads the line to its stated length and must not appear among
    // the indexes.
    append(file, {0xC5, 0x07, 0x09, 0x0A, 0x0B});
    append(file, greyPalette());
    const PcxPicture indexed = decodePcxPicture(span(file));
    ASSERT_TRUE(indexed.ok()) << indexed.message;
    EXPECT_TRUE(indexed.indexed);
    EXPECT_EQ(indexed.indexes, (Bytes{7, 7, 7, 7, 9, 10}));
    // 256 entries of three bytes, without the marker in front of them.
    EXPECT_EQ(indexed.palette.size(), 768u);
    const DecodeResult rgba = decodePcx(span(file));
    ASSERT_TRUE(rgba.ok()) << rgba.message;
    EXPECT_EQ(pixelAt(rgba.image, 2, 0), (Rgba{7, 7, 7, 255}));
    EXPECT_EQ(pixelAt(rgba.image, 2, 1), (Rgba{10, 10, 10, 255}));

    // 4 planes of 1 bit in a version 3 file: the standard 16 colours.
    file = pcxHeader(1, 4, 2, 1, 2, 0, 3);
    // Each plane takes two bytes, and its leftmost bit is pixel 0. That pixel is set in planes 0,
    // 2 and 3, which gives 1 + 4 + 8 = 13; pixel 1 is set in planes 1, 2 and 3, which gives 2 + 4
    // + 8 = 14.
    append(file, {0x80, 0, 0x40, 0, 0xC0, 0, 0xC0, 0}); // indexes 13 and 14
    const DecodeResult planar = decodePcx(span(file));
    ASSERT_TRUE(planar.ok()) << planar.message;
    EXPECT_EQ(pixelAt(planar.image, 0, 0), (Rgba{255, 85, 255, 255}));
    EXPECT_EQ(pixelAt(planar.image, 1, 0), (Rgba{255, 255, 85, 255}));
}

TEST(PcxDecoder, FourPlanesGiveAlpha) {
    Bytes file = pcxHeader(8, 4, 2, 1, 2, 0);
    // The planes follow one another within the line, so pixel 0 takes bytes 0, 2, 4 and 6. Its
    // alpha of 0 has to survive next to a pixel with 200.
    append(file, {10, 11, 20, 21, 30, 31, 0, 200}); // red, green, blue, alpha planes
    const DecodeResult r = decodePcx(span(file));
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(pixelAt(r.image, 0, 0), (Rgba{10, 20, 30, 0}));
    EXPECT_EQ(pixelAt(r.image, 1, 0), (Rgba{11, 21, 31, 200}));
    EXPECT_TRUE(decodePcxPicture(span(file)).hasAlpha);
    EXPECT_EQ(pcxImageSize(span(file)).width, 2);
}

TEST(PcxDecoder, DamagedAndHostileFilesFailWithTheirReason) {
    auto with = [](Bytes head, const Bytes& tail) {
        append(head, tail);
        return head;
    };
    // The width of 2 makes xMax 1; moving only xMin to 5 would turn the width into a negative
    // number.
    Bytes negative = pcxHeader(8, 3, 2, 1, 2);
    negative[4] = 5; // xMin 5 > xMax 1
    // Most cases are complete apart from the one thing they test. The run 0xC8 gives all eight
    // pixels of the 4 x 2 picture, so only the palette is lacking. The run code at the end follows
    // five of six bytes and has no value byte. The 2000 x 2000 picture passes the size limit and
    // fails because 64 bytes cannot fill it.
    const struct {
        const char* what;
        Bytes bytes;
        DecodeError error;
    } cases[] = {
        {"shorter than a header", Bytes(60, 0x0A), DecodeError::Damaged},
        {"not PCX at all", Bytes(200, 0x89), DecodeError::NotThisFormat},
        {"xMax before xMin", with(negative, Bytes(6, 0)), DecodeError::Damaged},
        {"two 8-bit planes", with(pcxHeader(8, 2, 2, 1, 2), Bytes(4, 0)), DecodeError::Unsupported},
        {"line too short for width", with(pcxHeader(8, 3, 100, 1, 50), Bytes(300, 0)),
         DecodeError::Damaged},
        {"8-bit without its palette", with(pcxHeader(8, 1, 4, 2, 4), {0xC8, 5}),
         DecodeError::Damaged},
        {"run code as the last byte", with(pcxHeader(8, 3, 2, 1, 2), {1, 2, 3, 4, 5, 0xC1}),
         DecodeError::Damaged},
        {"huge size, tiny data", with(pcxHeader(8, 3, 65535, 65535, 65535), Bytes(64, 0)),
         DecodeError::TooLarge},
        {"large size, tiny data", with(pcxHeader(8, 3, 2000, 2000, 2000), Bytes(64, 0)),
         DecodeError::Damaged},
    };
    for (const auto& c : cases) {
        const DecodeResult r = decodePcx(span(c.bytes));
        EXPECT_TRUE(r.image.isNull()) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what << ": " << r.message;
        EXPECT_FALSE(r.message.empty()) << c.what;
    }
}

// ---- WBMP -------------------------------------------------------------

TEST(WbmpDecoder, OneBitAPixelWhiteIsOne) {
    // 10 x 2: each row takes two bytes; the padding bits are set, and ignored.
    const Bytes file{0, 0, 10, 2, 0b10100000, 0b00111111, 0b00000001, 0b10111111};
    const DecodeResult r = decodeWbmp(span(file));
    ASSERT_TRUE(r.ok()) << r.message;
    // The first row's bytes give 10100000 and then 00; the other six bits of the second byte are
    // padding. The second row gives 00000001 and then 10.
    const char* rows[2] = {"#.#.......", ".......##."}; // '#' white
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x) {
            const std::uint8_t v = rows[y][x] == '#' ? 255 : 0;
            EXPECT_EQ(pixelAt(r.image, x, y), (Rgba{v, v, v, 255})) << x << "," << y;
        }
}

TEST(WbmpDecoder, SidesAreMultiByteIntegers) {
    // 200 = 1 * 128 + 72; trailing bytes after the rows are ignored.
    Bytes file{0, 0, 0x81, 0x48, 0x80, 0x03};
    // 200 pixels fill exactly 25 bytes a row. The height is written as 80 03, whose first byte
    // adds nothing but says that another follows, and it must still read as 3.
    file.insert(file.end(), 25 * 3, 0xFF);
    file.push_back(0x42);
    const DecodeResult r = decodeWbmp(span(file));
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.image.width, 200);
    EXPECT_EQ(r.image.height, 3);
    // The last pixel of the last row is white only if both sides were read correctly and all 75
    // bytes were used.
    EXPECT_EQ(pixelAt(r.image, 199, 2), (Rgba{255, 255, 255, 255}));
}

TEST(WbmpDecoder, DamagedAndHostileFilesFail) {
    // Each byte carries seven bits, and its top bit says that more follow. The leading 1 is
    // shifted by three groups, which makes 128 x 128 x 128 = 2097152.
    Bytes huge{0, 0, 0x81, 0x80, 0x80, 0x00, 0x01}; // 2^21 wide
    huge.insert(huge.end(), 100, 0);
    // A wrong type byte means some other format, while extension headers belong to this one but
    // are not supported. In the last case both sides are 16384, so the rows would need 32 MiB;
    // with no row bytes at all it must fail as damaged. The 16 x 3 picture needs six bytes and has
    // three.
    const struct {
        const char* what;
        Bytes bytes;
        DecodeError error;
    } cases[] = {
        {"empty", {}, DecodeError::NotThisFormat},
        {"type 1", {1, 0, 1, 1, 0}, DecodeError::NotThisFormat},
        {"extension headers", {0, 0x80, 1, 1, 0}, DecodeError::Unsupported},
        {"no height", {0, 0, 4}, DecodeError::Damaged},
        {"a width that never ends",
         {0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x81},
         DecodeError::Damaged},
        {"a side past the bound", huge, DecodeError::Damaged},
        {"no pixels", {0, 0, 0, 5}, DecodeError::Damaged},
        {"rows cut short", {0, 0, 16, 3, 0xFF, 0xFF, 0xFF}, DecodeError::Damaged},
        {"a big size and no rows",
         {0, 0, 0x81, 0x80, 0x00, 0x81, 0x80, 0x00},
         DecodeError::Damaged},
    };
    for (const auto& c : cases) {
        const DecodeResult r = decodeWbmp(span(c.bytes));
        EXPECT_TRUE(r.image.isNull()) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what << ": " << r.message;
    }
}

// ---- Choosing the decoder ----------------------------------------------

TEST(CoreDecoders, ChooseByExtensionInAnyCase) {
    // Only the last extension of the last path part counts, with either kind of slash. So
    // "a.tga.png" has no decoder here and the dot in "dir.pcx/noextension" is ignored, but a bare
    // ".tga" does count as an extension.
    const struct {
        const char* name;
        CoreFormat format;
    } cases[] = {
        {"a.pcx", CoreFormat::Pcx},
        {"dir.tga/A.PCX", CoreFormat::Pcx},
        {"C:\\Pictures\\Cat.Tga", CoreFormat::Targa},
        {"phone.WBMP", CoreFormat::Wbmp},
        {"a.tga.png", CoreFormat::None},
        {"dir.pcx/noextension", CoreFormat::None},
        {".tga", CoreFormat::Targa},
        {"", CoreFormat::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(coreFormatForName(c.name), c.format) << c.name;
}

TEST(CoreDecoders, WithoutAKnownExtensionTheSignatureDecides) {
    Bytes pcx = pcxHeader(8, 3, 1, 1, 2, 0);
    // One pixel in three planes, each line padded to two bytes: the values 1, 2 and 3 are the
    // colour and the zeros are padding.
    append(pcx, {1, 0, 2, 0, 3, 0});
    Bytes targa = encodeTarga(colourFixture(), {"", 2, 24});
    // Together with these eight zero bytes, the 17 characters of the signature and the closing
    // zero form the 26-byte footer of a Targa file. A Targa header has no signature of its own, so
    // this footer is what identifies the file under the name "picture".
    append(targa, Bytes(8, 0));
    const std::string footer("TRUEVISION-XFILE.");
    targa.insert(targa.end(), footer.begin(), footer.end());
    targa.push_back(0);

    DecodeResult r = decodeCorePicture(span(pcx), "picture.bin");
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(pixelAt(r.image, 0, 0), (Rgba{1, 2, 3, 255}));
    r = decodeCorePicture(span(targa), "picture");
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.image.width, 5);
    // The extension wins over the content, and a WBMP is only known by name.
    EXPECT_EQ(decodeCorePicture(span(pcx), "a.tga").error, DecodeError::Unsupported);
    const Bytes wbmp{0, 0, 1, 1, 0x80};
    EXPECT_TRUE(decodeCorePicture(span(wbmp), "a.wbmp").ok());
    // A WBMP starts with two zero bytes, which is too little to recognise it by, so the same bytes
    // that decode as "a.wbmp" are refused under another name.
    EXPECT_EQ(decodeCorePicture(span(wbmp), "a.bmp").error, DecodeError::NotThisFormat);
}
