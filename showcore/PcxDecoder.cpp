/*
 * Decodes a PCX file held in memory into palette indexes or RGBA, and for decodePcx into RGBA in
 * either case. readHeader checks the fields, and layoutOf turns them into a layout that decides
 * where the data ends, which buffer is filled, which palette applies and how a line is unpacked.
 * The size checks come before the pixel buffer is allocated. After that LineReader expands one
 * line of all planes at a time and unpackLine turns it into a row. Failures travel as an error
 * code with a message inside the returned picture.
 */
#include "showcore/PcxDecoder.h"

#include <algorithm>
#include <array>

namespace parvell::show {

namespace {

constexpr std::size_t kPaletteMarkerSize = 1 + 768; // 0x0C then 256 RGB triples

// Low byte first: 0x7F followed by 0x02 gives 639. There is no bounds check, so the caller must
// know that at + 1 lies inside the data.
int le16(ByteSpan b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}

// Once readHeader has accepted a file, width and height are 1 to 65536, planes 1 to 4 and
// bytesPerLine at most 65535. Products of these can exceed 32 bits, hence the 64-bit casts further
// down.
struct Header {
    int version = 0;
    int encoding = 0;
    int bitsPerPixel = 0;
    int width = 0;
    int height = 0;
    int planes = 0;
    int bytesPerLine = 0;
};

enum class Layout { Unsupported, Mono, Planar, Packed, Palette256, TrueColor };

// The pair of bits and planes alone decides: 1 bit in 4 planes is Planar, 4 bits in 1 plane is
// Packed, and both have 16 colours. Mono differs from Planar only in its palette; the two are
// unpacked by the same code.
Layout layoutOf(const Header& h) {
    if (h.bitsPerPixel == 1 && h.planes == 1)
        return Layout::Mono;
    if (h.bitsPerPixel == 1 && h.planes >= 2 && h.planes <= 4)
        return Layout::Planar;
    if ((h.bitsPerPixel == 2 || h.bitsPerPixel == 4) && h.planes == 1)
        return Layout::Packed;
    if (h.bitsPerPixel == 8 && h.planes == 1)
        return Layout::Palette256;
    if (h.bitsPerPixel == 8 && (h.planes == 3 || h.planes == 4))
        return Layout::TrueColor;
    return Layout::Unsupported;
}

PcxPicture failure(DecodeError error, std::string message) {
    PcxPicture picture;
    picture.error = error;
    picture.message = std::move(message);
    return picture;
}

// Empty when the header is one we decode; otherwise the failure.
PcxPicture readHeader(ByteSpan bytes, Header* h) {
    // Has to come first, since the fixed offsets below, up to byte 67, are read without further
    // checks. After a failure the header may be only partly filled, so callers look at the error
    // before using it.
    if (bytes.size() < kPcxHeaderSize)
        return failure(DecodeError::Damaged, "The file is too short for a PCX header");
    if (!looksLikePcx(bytes))
        return failure(DecodeError::NotThisFormat, "The file is not a PCX picture");
    h->version = bytes[1];
    h->encoding = bytes[2];
    h->bitsPerPixel = bytes[3];
    const int xMin = le16(bytes, 4), yMin = le16(bytes, 6);
    const int xMax = le16(bytes, 8), yMax = le16(bytes, 10);
    h->planes = bytes[65];
    h->bytesPerLine = le16(bytes, 66);
    if (xMax < xMin || yMax < yMin)
        return failure(DecodeError::Damaged, "The PCX header gives a negative picture size");
    // Both ends are inclusive: 0 to 639 is 640 pixels.
    h->width = xMax - xMin + 1;
    h->height = yMax - yMin + 1;
    if (layoutOf(*h) == Layout::Unsupported)
        return failure(DecodeError::Unsupported,
                       "PCX pictures with " + std::to_string(h->bitsPerPixel) +
                           " bits per pixel in " + std::to_string(h->planes) +
                           " planes are not supported");
    // A line must hold every pixel of one plane; encoders pad it to an even
    // length, so more is fine, less would make us read the next plane.
    const std::int64_t bitsNeeded = std::int64_t(h->width) * h->bitsPerPixel;
    // Comparing in bits avoids rounding: 10 pixels of 1 bit do not fit in 1 byte but do in 2. As
    // the width is at least 1, this also refuses a line length of zero.
    if (std::int64_t(h->bytesPerLine) * 8 < bitsNeeded)
        return failure(DecodeError::Damaged,
                       "The PCX header gives " + std::to_string(h->bytesPerLine) +
                           " bytes per line, too few for " + std::to_string(h->width) + " pixels");
    return {};
}

// Hands out the decoded pixel data one line (all planes) at a time. Runs may
// cross line ends, as many encoders let them.
class LineReader {
public:
    LineReader(ByteSpan bytes, std::size_t dataEnd, bool rle)
        : m_src(bytes.data()), m_end(dataEnd), m_rle(rle) {}

    // Fills exactly `length` bytes, or returns false when the data runs out first, leaving the
    // line partly written. Position and unfinished run stay in the members, so lines must be asked
    // for in order from the top.
    bool next(std::uint8_t* line, std::size_t length) {
        std::size_t done = 0;
        while (done < length) {
            if (m_runLeft == 0) {
                if (m_at >= m_end)
                    return false;
                m_runValue = m_src[m_at++];
                m_runLeft = 1;
                // With run-length coding, a byte whose top two bits are set is a count for the
                // byte after it: 0xC5 0x20 gives five bytes of 0x20. A pixel byte of 0xC0 or more
                // therefore needs a run of its own, such as 0xC1 0xFF. A count of zero yields
                // nothing, and the loop moves on to the next byte.
                if (m_rle && (m_runValue & 0xC0) == 0xC0) {
                    m_runLeft = m_runValue & 0x3F;
                    if (m_at >= m_end)
                        return false;
                    m_runValue = m_src[m_at++];
                }
            }
            // A run is cut at the line's end and its rest kept: with 10 left in the run and 4 free
            // bytes, 4 are written now and 6 open the next line.
            const std::size_t count = std::min<std::size_t>(m_runLeft, length - done);
            std::fill(line + done, line + done + count, m_runValue);
            done += count;
            m_runLeft -= int(count);
        }
        return true;
    }

private:
    const std::uint8_t* m_src;
    std::size_t m_end;
    bool m_rle;
    std::size_t m_at = kPcxHeaderSize;
    std::uint8_t m_runValue = 0;
    int m_runLeft = 0;
};

// Version 3 files carry no palette and mean the standard 16 colours.
constexpr std::array<std::uint8_t, 48> kStandardPalette = {
    0,  0,   0,   0,   0,   170, 0,   170, 0,  0,   170, 170, 170, 0,   0,   170,
    0,  170, 170, 85,  0,   170, 170, 170, 85, 85,  85,  85,  85,  255, 85,  255,
    85, 85,  255, 255, 255, 85,  85,  255, 85, 255, 255, 255, 85,  255, 255, 255};

// `colours` is at most 16, from 4 planes or 4 bits, so the length never exceeds the 48 bytes of
// the standard table or of the header's palette at bytes 16 to 63.
std::vector<std::uint8_t> headerPalette(ByteSpan bytes, int version, int colours) {
    const std::size_t length = std::size_t(colours) * 3;
    if (version == 3)
        return {kStandardPalette.begin(), kStandardPalette.begin() + length};
    return {bytes.begin() + 16, bytes.begin() + 16 + length};
}

// For Palette256 this takes the last 768 bytes unchecked, so findDataEnd must have succeeded
// before. Mono ignores the header's palette: 0 is black and 1 is white.
std::vector<std::uint8_t> paletteOf(ByteSpan bytes, const Header& h, Layout layout) {
    switch (layout) {
    case Layout::Mono:
        return {0, 0, 0, 255, 255, 255};
    case Layout::Planar:
        return headerPalette(bytes, h.version, 1 << h.planes);
    case Layout::Packed:
        return headerPalette(bytes, h.version, 1 << h.bitsPerPixel);
    case Layout::Palette256:
        return {bytes.end() - 768, bytes.end()};
    case Layout::TrueColor:
    case Layout::Unsupported:
        break;
    }
    return {};
}

// Where the run-length data ends: at the end of the file, or before the
// 256-colour palette, which sits in the last 769 bytes after a marker.
bool findDataEnd(ByteSpan bytes, Layout layout, std::size_t* dataEnd) {
    *dataEnd = bytes.size();
    if (layout != Layout::Palette256)
        return true;
    // The size test comes first so that the subtraction cannot wrap and the palette cannot overlap
    // the header.
    if (bytes.size() < kPcxHeaderSize + kPaletteMarkerSize ||
        bytes[bytes.size() - kPaletteMarkerSize] != 0x0C)
        return false;
    *dataEnd = bytes.size() - kPaletteMarkerSize;
    return true;
}

// Even the best run-length data needs one byte for every 63 it yields; a
// file that cannot possibly hold the picture is refused before decoding.
bool canHoldPicture(const Header& h, std::size_t dataEnd) {
    // For 640 x 480 in one plane of 640 bytes a line, total is 307200, so run-length data under
    // 4877 bytes is refused. A run really costs two bytes, so passing does not prove the data
    // complete; LineReader still has to report an early end.
    const std::uint64_t total = std::uint64_t(h.height) * h.planes * h.bytesPerLine;
    const std::uint64_t available = dataEnd - kPcxHeaderSize;
    return h.encoding == 0 ? available >= total : available * 63 >= total;
}

// One bit of each plane makes up a pixel's colour index.
void unpackPlanes(const std::uint8_t* line, const Header& h, std::uint8_t* row) {
    for (int x = 0; x < h.width; ++x) {
        int index = 0;
        for (int p = 0; p < h.planes; ++p) {
            // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1 in each plane.
            // Plane 0 supplies the lowest bit of the index, so a pixel set in planes 0 and 2 gets
            // index 5.
            const std::uint8_t byte = line[p * h.bytesPerLine + x / 8];
            index |= ((byte >> (7 - x % 8)) & 1) << p;
        }
        row[x] = std::uint8_t(index);
    }
}

// Several pixels to a byte, the leftmost in the high bits.
void unpackPacked(const std::uint8_t* line, const Header& h, std::uint8_t* row) {
    const int bpp = h.bitsPerPixel;
    const int perByte = 8 / bpp;
    const int mask = (1 << bpp) - 1;
    for (int x = 0; x < h.width; ++x) {
        // With 4 bits the shifts are 4 and 0, with 2 bits 6, 4, 2 and 0.
        const int shift = 8 - bpp * (x % perByte + 1);
        row[x] = std::uint8_t((line[x / perByte] >> shift) & mask);
    }
}

// A plane each for red, green, blue and, when there are four, alpha.
void unpackTrueColor(const std::uint8_t* line, const Header& h, std::uint8_t* row) {
    // The planes are bytesPerLine apart, not width apart, so padding at the end of one is not
    // taken for the start of the next.
    const std::uint8_t* r = line;
    const std::uint8_t* g = line + h.bytesPerLine;
    const std::uint8_t* b = line + 2 * h.bytesPerLine;
    const std::uint8_t* a = h.planes == 4 ? line + 3 * h.bytesPerLine : nullptr;
    for (int x = 0; x < h.width; ++x, row += 4) {
        row[0] = r[x];
        row[1] = g[x];
        row[2] = b[x];
        row[3] = a ? a[x] : 255;
    }
}

// `row` must have room for width bytes, or four times that for TrueColor. Only width pixels are
// taken from each plane, which drops the padding.
void unpackLine(const std::uint8_t* line, const Header& h, Layout layout, std::uint8_t* row) {
    switch (layout) {
    case Layout::Mono:
    case Layout::Planar:
        unpackPlanes(line, h, row);
        break;
    case Layout::Packed:
        unpackPacked(line, h, row);
        break;
    case Layout::Palette256:
        std::copy(line, line + h.width, row);
        break;
    case Layout::TrueColor:
        unpackTrueColor(line, h, row);
        break;
    case Layout::Unsupported:
        break;
    }
}

// Whether the picture keeps within the bound every decoded picture keeps
// to: four bytes a pixel in colour, one an index with a palette.
bool fitsMemoryBound(const Header& h, Layout layout) {
    // Computed in 64 bits, since 65536 x 65536 pixels would wrap to zero in 32.
    const std::uint64_t pixels = std::uint64_t(h.width) * std::uint64_t(h.height);
    return pixels * (layout == Layout::TrueColor ? 4 : 1) <= kMaxRgbaBytes;
}

void allocatePicture(const Header& h, Layout layout, PcxPicture* picture) {
    // Only one of the two buffers is filled, and this flag tells callers which.
    picture->indexed = layout != Layout::TrueColor;
    if (picture->indexed)
        picture->indexes.assign(std::size_t(h.width) * std::size_t(h.height), 0);
    else
        picture->rgba = makeRgbaImage(h.width, h.height);
}

std::string tooLarge(int width, int height) {
    return "The PCX picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels is too large";
}

} // namespace

// Needs just the first four bytes, so it can be asked before the whole file is loaded.
bool looksLikePcx(ByteSpan head) {
    if (head.size() < 4 || head[0] != 0x0A)
        return false;
    const int version = head[1];
    const int encoding = head[2];
    return (version == 0 || version == 2 || version == 3 || version == 4 || version == 5) &&
           (encoding == 0 || encoding == 1);
}

// Only the header is checked, so a size may come back for a file that decodePcxPicture refuses as
// truncated or too large. A bad header gives an empty PcxSize.
PcxSize pcxImageSize(ByteSpan bytes) {
    Header h;
    if (readHeader(bytes, &h).error != DecodeError::None)
        return {};
    return {h.width, h.height};
}

PcxPicture decodePcxPicture(ByteSpan bytes) {
    Header h;
    PcxPicture picture = readHeader(bytes, &h);
    if (picture.error != DecodeError::None)
        return picture;
    const Layout layout = layoutOf(h);
    std::size_t dataEnd = 0;
    // The order matters: canHoldPicture needs the data end found here, and testing the memory
    // bound before it makes an oversized picture report TooLarge rather than truncated.
    if (!findDataEnd(bytes, layout, &dataEnd))
        return failure(DecodeError::Damaged, "The PCX file has no 256-colour palette");
    if (!fitsMemoryBound(h, layout))
        return failure(DecodeError::TooLarge, tooLarge(h.width, h.height));
    if (!canHoldPicture(h, dataEnd))
        return failure(DecodeError::Damaged, "The PCX file is truncated");
    allocatePicture(h, layout, &picture);
    picture.width = h.width;
    picture.height = h.height;
    picture.hasAlpha = layout == Layout::TrueColor && h.planes == 4;
    picture.palette = paletteOf(bytes, h, layout);

    const std::size_t lineStride = std::size_t(h.planes) * h.bytesPerLine;
    LineReader reader(bytes, dataEnd, h.encoding == 1);
    std::vector<std::uint8_t> line(lineStride);
    for (int y = 0; y < h.height; ++y) {
        // Data that ends early fails the whole picture; rows already decoded are not returned.
        if (!reader.next(line.data(), lineStride))
            return failure(DecodeError::Damaged, "The PCX file is truncated");
        std::uint8_t* row = picture.indexed
                                ? picture.indexes.data() + std::size_t(y) * std::size_t(h.width)
                                : picture.rgba.row(y);
        unpackLine(line.data(), h, layout, row);
    }
    return picture;
}

DecodeResult decodePcx(ByteSpan bytes) {
    PcxPicture picture = decodePcxPicture(bytes);
    if (!picture.ok())
        return decodeFailure(picture.error, std::move(picture.message));
    DecodeResult result;
    if (!picture.indexed) {
        result.image = std::move(picture.rgba);
        return result;
    }
    result.image = makeRgbaImage(picture.width, picture.height);
    // An indexed picture passed the memory bound at one byte a pixel but takes four here, so its
    // size has to be tested again.
    if (result.image.isNull())
        return decodeFailure(DecodeError::TooLarge, tooLarge(picture.width, picture.height));
    // Every index the layouts above make is below the palette's length.
    const std::size_t colours = picture.palette.size() / 3;
    std::uint8_t* out = result.image.pixels.data();
    for (const std::uint8_t index : picture.indexes) {
        // Colours are three bytes each, so index 5 starts at byte 15. An index beyond the palette
        // would fall back to colour 0 instead of reading past the end.
        const std::uint8_t* rgb = picture.palette.data() + 3 * (index < colours ? index : 0);
        out[0] = rgb[0];
        out[1] = rgb[1];
        out[2] = rgb[2];
        out[3] = 255;
        out += 4;
    }
    return result;
}

} // namespace parvell::show
