/*
 * Builds small JPEG files and EXIF blocks byte by byte, reads the orientation back from them, then
 * checks how each orientation rearranges a tiny picture. Directory entries become a block, the
 * block becomes an APP1 segment, and that segment goes into a JPEG stream handed to the reader as
 * a span. Malformed input comes from the same builders, given odd values or followed by byte
 * edits, so fixed offsets in the tests depend on the exact sizes the builders write. The pixel
 * tests need no file: they compare letter pictures as text.
 */
#include "showcore/ExifOrientation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace parvell::show;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Refers to the vector's own bytes, so the vector must outlive the span's use. A temporary passed
// in a call lasts until that full expression ends, which covers the read.
ByteSpan span(const Bytes& b) {
    return {b.data(), b.size()};
}

struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value; // a SHORT value sits in the field's first two bytes
};

// An EXIF block with one image directory holding `entries`, in little- or
// big-endian order.
Bytes exifBlock(bool little, const std::vector<Entry>& entries, std::uint32_t ifdOffset = 8) {
    Bytes b;
    auto u16 = [&](std::uint32_t v) {
        if (little)
            b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
        else
            b.insert(b.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
    };
    // The halves swap along with the bytes inside them: 500 is written F4 01 00 00 in
    // little-endian order and 00 00 01 F4 in big-endian order.
    auto u32 = [&](std::uint32_t v) {
        if (little) {
            u16(v & 0xFFFF);
            u16(v >> 16);
        } else {
            u16(v >> 16);
            u16(v & 0xFFFF);
        }
    };
    if (little)
        b.insert(b.end(), {'I', 'I', 42, 0});
    else
        b.insert(b.end(), {'M', 'M', 0, 42});
    // Only the header changes with this value; the directory itself is still written at byte 8.
    // Any other offset therefore gives a header that points away from the real entries.
    u32(ifdOffset);
    u16(std::uint32_t(entries.size()));
    for (const Entry& e : entries) {
        u16(e.tag);
        u16(e.type);
        u32(e.count);
        // A SHORT is left-aligned in the four-byte field. Big-endian 6 must be 00 06 00 00;
        // writing it through u32 would give 00 00 00 06, whose first two bytes read as 0.
        if (e.type == 3) {
            u16(e.value);
            u16(0);
        } else {
            u32(e.value);
        }
    }
    u32(0); // no next directory
    return b;
}

Bytes segment(std::uint8_t marker, const Bytes& payload) {
    // The stored length counts its own two bytes but not the marker, so a 65-byte payload stores
    // 67. Payloads must stay within 65533 bytes to fit the field.
    const std::size_t length = payload.size() + 2;
    Bytes s{0xFF, marker, std::uint8_t(length >> 8), std::uint8_t(length & 0xFF)};
    s.insert(s.end(), payload.begin(), payload.end());
    return s;
}

Bytes app1Exif(const Bytes& block) {
    Bytes payload{'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), block.begin(), block.end());
    return segment(0xE1, payload);
}

// The start of a JPEG file as cameras write it: the start marker, a JFIF
// segment, the given segments, a quantisation table, then the image data.
Bytes jpeg(const std::vector<Bytes>& segments) {
    Bytes j{0xFF, 0xD8};
    const Bytes jfif = segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    j.insert(j.end(), jfif.begin(), jfif.end());
    for (const Bytes& s : segments)
        j.insert(j.end(), s.begin(), s.end());
    const Bytes dqt = segment(0xDB, Bytes(65, 1));
    j.insert(j.end(), dqt.begin(), dqt.end());
    const Bytes sos = segment(0xDA, Bytes(10, 0));
    j.insert(j.end(), sos.begin(), sos.end());
    j.insert(j.end(), {0x12, 0x34, 0xFF, 0xD9});
    return j;
}

// The value is written unchecked, so 0 and 9 can be passed to make invalid files. The resolution
// entry's offset of 200 lies beyond the 50-byte block, so a reader must not let it spoil the
// orientation.
Bytes orientationJpeg(bool little, int orientation) {
    // The tag among others, as cameras write it: make, orientation, resolution.
    return jpeg({app1Exif(exifBlock(little, {{0x010F, 2, 4, 0x6E6F6B},
                                             {0x0112, 3, 1, std::uint32_t(orientation)},
                                             {0x011A, 5, 1, 200}}))});
}

} // namespace

TEST(ExifOrientation, ReadsEveryOrientationInBothByteOrders) {
    // The cast relies on the enum's values being the EXIF numbers 1 to 8.
    for (bool little : {true, false})
        for (int o = 1; o <= 8; ++o)
            EXPECT_EQ(readJpegExifOrientation(span(orientationJpeg(little, o))), ExifOrientation(o))
                << (little ? "II " : "MM ") << o;
}

TEST(ExifOrientation, FindsTheExifBlockAfterOtherApp1Segments) {
    // Shares the APP1 marker but lacks the Exif signature, so the search has to go on to the next
    // segment.
    const Bytes xmp = segment(0xE1, Bytes{'h', 't', 't', 'p', ':', '/', '/', 'n', 's', 0, 1, 2});
    const Bytes file = jpeg({xmp, app1Exif(exifBlock(false, {{0x0112, 3, 1, 6}}))});
    EXPECT_EQ(readJpegExifOrientation(span(file)), ExifOrientation::Rotate90);
    // Fill bytes before a marker are allowed.
    Bytes filled = file;
    // Inserted right after the start marker, giving FF D8 FF FF FF E0.
    filled.insert(filled.begin() + 2, {0xFF, 0xFF});
    EXPECT_EQ(readJpegExifOrientation(span(filled)), ExifOrientation::Rotate90);
}

TEST(ExifOrientation, AnythingDoubtfulMeansAsStored) {
    const Bytes good = orientationJpeg(true, 6);
    Bytes segmentPastTheEnd = good;
    // The start marker takes 2 bytes and the JFIF segment 18, so the EXIF segment starts at 20 and
    // its length at 22. The cut at 40 below falls just after the directory's entry count, before
    // the first entry.
    segmentPastTheEnd[22] = 0xFF; // the EXIF segment's length, high byte
    Bytes afterImageData{0xFF, 0xD8};
    const Bytes sos = segment(0xDA, Bytes(4, 0));
    afterImageData.insert(afterImageData.end(), sos.begin(), sos.end());
    // This block is valid and says 6, so only its place after the scan marker can make the result
    // Normal.
    const Bytes exif = app1Exif(exifBlock(true, {{0x0112, 3, 1, 6}}));
    afterImageData.insert(afterImageData.end(), exif.begin(), exif.end());
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"no EXIF block", jpeg({})},
        {"not a JPEG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"a JPEG cut inside the EXIF block", Bytes(good.begin(), good.begin() + 40)},
        {"a segment longer than the file", segmentPastTheEnd},
        {"an EXIF block after the image data starts", afterImageData},
        {"orientation 0", orientationJpeg(true, 0)},
        {"orientation 9", orientationJpeg(false, 9)},
        {"orientation as a LONG", jpeg({app1Exif(exifBlock(true, {{0x0112, 4, 1, 6}}))})},
        {"a directory past the block", jpeg({app1Exif(exifBlock(true, {{0x0112, 3, 1, 6}}, 500))})},
        {"a directory offset inside the header",
         jpeg({app1Exif(exifBlock(true, {{0x0112, 3, 1, 6}}, 2))})},
        {"a wrong byte-order mark", jpeg({app1Exif({'I', 'M', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 1})})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readJpegExifOrientation(span(c.bytes)), ExifOrientation::Normal) << c.what;

    // A directory claiming more entries than the block holds is read only
    // as far as the block goes.
    Bytes many = exifBlock(false, {{0x0112, 3, 1, 3}});
    // Bytes 8 and 9 hold the entry count, which becomes 65535 while one real entry follows.
    many[8] = 0xFF;
    many[9] = 0xFF;
    EXPECT_EQ(readExifBlockOrientation(span(many)), ExifOrientation::Rotate180);
    // The block shrinks from 26 bytes to 18, leaving the entry its tag, type and count but not its
    // value.
    many.resize(many.size() - 8); // the entry itself cut
    EXPECT_EQ(readExifBlockOrientation(span(many)), ExifOrientation::Normal);
}

namespace {

// 2 x 3, each pixel's red naming it: a b / c d / e f.
RgbaImage letters() {
    RgbaImage image = makeRgbaImage(2, 3);
    const char names[] = "abcdef";
    for (int i = 0; i < 6; ++i) {
        image.pixels[std::size_t(i) * 4] = std::uint8_t(names[i]);
        image.pixels[std::size_t(i) * 4 + 3] = 255;
    }
    return image;
}

// Reads only the red bytes and puts a slash between rows, so the text shows the dimensions as well
// as the order: "ace/bdf" is 3 wide and 2 high.
std::string rows(const RgbaImage& image) {
    std::string text;
    for (int y = 0; y < image.height; ++y) {
        if (y)
            text += '/';
        for (int x = 0; x < image.width; ++x)
            text += char(image.row(y)[x * 4]);
    }
    return text;
}

} // namespace

TEST(ExifOrientation, EachOrientationTurnsThePictureUpright) {
    // Rotate90 is a clockwise quarter turn: the left column a, c, e, read from the bottom up,
    // becomes the top row "eca".
    const struct {
        ExifOrientation orientation;
        const char* shown;
    } cases[] = {
        {ExifOrientation::Normal, "ab/cd/ef"},    {ExifOrientation::Mirror, "ba/dc/fe"},
        {ExifOrientation::Rotate180, "fe/dc/ba"}, {ExifOrientation::Flip, "ef/cd/ab"},
        {ExifOrientation::Transpose, "ace/bdf"},  {ExifOrientation::Rotate90, "eca/fdb"},
        {ExifOrientation::Transverse, "fdb/eca"}, {ExifOrientation::Rotate270, "bdf/ace"},
    };
    for (const auto& c : cases) {
        const RgbaImage shown = applyExifOrientation(letters(), c.orientation);
        EXPECT_EQ(rows(shown), c.shown) << int(c.orientation);
        // Six pixels of four bytes each, whichever way the sides are swapped.
        EXPECT_EQ(shown.pixels.size(), 24u);
        EXPECT_EQ(shown.pixels[3], 255);
    }
    EXPECT_TRUE(applyExifOrientation(RgbaImage{}, ExifOrientation::Rotate90).isNull());
}
