#include "showcore/TargaDecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace parvell::show {

namespace {

constexpr std::size_t kHeaderSize = 18;

enum : int {
    kColourMapped = 1,
    kTrueColour = 2,
    kGreyscale = 3,
    kRunLength = 8, // added to the three above
};

int le16(ByteSpan b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}

// What the 18-byte header says, and where the parts of the file lie.
struct Layout {
    int type = 0, kind = 0;
    bool runLength = false, hasMap = false;
    int mapFirst = 0, mapLength = 0, mapBits = 0, mapEntryBytes = 0;
    int width = 0, height = 0, depth = 0;
    int alphaBits = 0;
    bool topDown = false, rightToLeft = false;
    int pixelBytes = 0; // as stored
    std::size_t mapAt = 0, dataAt = 0;
    std::uint64_t pixels() const { return std::uint64_t(width) * std::uint64_t(height); }
};

Layout readLayout(ByteSpan bytes) {
    Layout t;
    t.type = bytes[2];
    t.kind = t.type & ~kRunLength;
    t.runLength = t.type & kRunLength;
    t.hasMap = bytes[1] != 0;
    t.mapFirst = le16(bytes, 3);
    t.mapLength = le16(bytes, 5);
    t.mapBits = bytes[7];
    t.width = le16(bytes, 12);
    t.height = le16(bytes, 14);
    t.depth = bytes[16];
    const int descriptor = bytes[17];
    t.alphaBits = descriptor & 0x0f;
    t.rightToLeft = descriptor & 0x10;
    t.topDown = descriptor & 0x20;
    t.pixelBytes = (t.depth + 7) / 8;
    t.mapEntryBytes = t.hasMap ? (t.mapBits + 7) / 8 : 0;
    t.mapAt = kHeaderSize + bytes[0];
    t.dataAt = t.mapAt + std::size_t(t.mapLength) * std::size_t(t.mapEntryBytes);
    return t;
}

bool isColourDepth(int bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// The smallest run-length data that can fill the picture: one packet of at
// most 128 pixels, a head byte and one pixel each.
std::uint64_t leastRunLengthBytes(const Layout& t) {
    return (t.pixels() + 127) / 128 * std::uint64_t(1 + t.pixelBytes);
}

// Success when the header describes a picture we decode and the file can
// hold it; checked before anything is allocated.
DecodeResult layoutProblem(const Layout& t, std::size_t fileSize) {
    if (t.kind != kColourMapped && t.kind != kTrueColour && t.kind != kGreyscale)
        return decodeFailure(DecodeError::Unsupported, "Targa pictures of type " +
                                                           std::to_string(t.type) +
                                                           " are not supported");
    if (t.width == 0 || t.height == 0)
        return decodeFailure(DecodeError::Damaged, "the Targa picture has no pixels");
    if (t.kind == kGreyscale && t.depth != 8 && t.depth != 16)
        return decodeFailure(DecodeError::Unsupported, std::to_string(t.depth) +
                                                           "-bit greyscale Targa pictures are "
                                                           "not supported");
    if (t.kind == kColourMapped && (!t.hasMap || (t.depth != 8 && t.depth != 16) ||
                                    t.mapLength == 0 || !isColourDepth(t.mapBits)))
        return decodeFailure(DecodeError::Unsupported,
                             "the Targa colour map is not one that can be read");
    if (t.kind == kTrueColour && !isColourDepth(t.depth))
        return decodeFailure(DecodeError::Unsupported,
                             std::to_string(t.depth) + "-bit Targa pictures are not supported");
    if (t.dataAt > fileSize)
        return decodeFailure(DecodeError::Damaged, "the Targa file ends inside its header");
    if (t.pixels() * 4 > kMaxRgbaBytes)
        return decodeFailure(DecodeError::TooLarge, "at " + std::to_string(t.width) + " x " +
                                                        std::to_string(t.height) +
                                                        " pixels the Targa picture is too large");
    const std::uint64_t available = fileSize - t.dataAt;
    if (t.runLength && available < leastRunLengthBytes(t))
        return decodeFailure(DecodeError::Damaged, "the Targa run-length data ends early");
    if (!t.runLength && available < t.pixels() * std::uint64_t(t.pixelBytes))
        return decodeFailure(DecodeError::Damaged, "the Targa pixel data ends early");
    return {};
}

std::uint8_t fiveToEight(int v) {
    return std::uint8_t(v << 3 | v >> 2);
}

// One stored colour of `bits` bits (15, 16, 24 or 32) as R, G, B, A. Only a
// 16-bit colour whose header announces an alpha bit uses its top bit so.
void colourToRgba(const std::uint8_t* p, int bits, bool attributeIsAlpha, std::uint8_t* out) {
    if (bits == 15 || bits == 16) {
        const int v = p[0] | p[1] << 8;
        out[0] = fiveToEight(v >> 10 & 31);
        out[1] = fiveToEight(v >> 5 & 31);
        out[2] = fiveToEight(v & 31);
        out[3] = bits == 16 && attributeIsAlpha && !(v & 0x8000) ? 0 : 255;
        return;
    }
    out[0] = p[2];
    out[1] = p[1];
    out[2] = p[0];
    out[3] = bits == 32 ? p[3] : 255;
}

// Turns stored pixels into RGBA: true colour and greyscale directly,
// colour indexes through the map, turned into RGBA once.
class PixelConverter {
public:
    PixelConverter(ByteSpan bytes, const Layout& t) : m_t(t) {
        if (t.kind != kColourMapped)
            return;
        m_map.resize(std::size_t(t.mapLength) * 4);
        for (int i = 0; i < t.mapLength; ++i)
            colourToRgba(bytes.data() + t.mapAt + std::size_t(i) * t.mapEntryBytes, t.mapBits,
                         t.alphaBits > 0, m_map.data() + std::size_t(i) * 4);
    }

    // False when a colour index lies outside the map.
    bool convert(const std::uint8_t* p, std::uint8_t* out) const {
        switch (m_t.kind) {
        case kGreyscale:
            out[0] = out[1] = out[2] = p[0];
            out[3] = m_t.depth == 16 ? p[1] : 255;
            return true;
        case kColourMapped: {
            const int stored = m_t.depth == 16 ? (p[0] | p[1] << 8) : p[0];
            const int index = stored - m_t.mapFirst;
            if (index < 0 || index >= m_t.mapLength)
                return false;
            std::memcpy(out, m_map.data() + std::size_t(index) * 4, 4);
            return true;
        }
        default:
            colourToRgba(p, m_t.depth, m_t.alphaBits > 0, out);
            return true;
        }
    }

private:
    const Layout& m_t;
    std::vector<std::uint8_t> m_map;
};

// Where each stored pixel goes: rows run up from the bottom unless the
// header says top-down, and right to left when it says so.
class Placer {
public:
    Placer(RgbaImage& image, const Layout& t) : m_image(image), m_t(t) {}

    std::uint8_t* next() {
        const int y = m_t.topDown ? m_row : m_t.height - 1 - m_row;
        const int x = m_t.rightToLeft ? m_t.width - 1 - m_column : m_column;
        if (++m_column == m_t.width) {
            m_column = 0;
            ++m_row;
        }
        return m_image.row(y) + std::size_t(x) * 4;
    }

private:
    RgbaImage& m_image;
    const Layout& m_t;
    int m_row = 0, m_column = 0;
};

constexpr const char* kIndexOutsideMap = "a Targa pixel names a colour the map lacks";

DecodeResult decodeRaw(ByteSpan bytes, const Layout& t, RgbaImage& image) {
    const PixelConverter converter(bytes, t);
    Placer placer(image, t);
    const std::uint8_t* in = bytes.data() + t.dataAt;
    for (std::uint64_t i = 0; i < t.pixels(); ++i, in += t.pixelBytes)
        if (!converter.convert(in, placer.next()))
            return decodeFailure(DecodeError::Damaged, kIndexOutsideMap);
    return {};
}

// Packets may cross row ends, as many encoders let them; one that reaches
// past the picture is cut at its end, as the picture ends where its size
// says. Input that ends before the picture is full is damage.
DecodeResult decodeRunLength(ByteSpan bytes, const Layout& t, RgbaImage& image) {
    const PixelConverter converter(bytes, t);
    Placer placer(image, t);
    const std::size_t pb = std::size_t(t.pixelBytes);
    std::size_t at = t.dataAt;
    std::uint64_t left = t.pixels();
    const DecodeResult endsEarly =
        decodeFailure(DecodeError::Damaged, "the Targa run-length data ends early");
    while (left > 0) {
        if (at >= bytes.size())
            return endsEarly;
        const std::uint8_t head = bytes[at++];
        const std::size_t count = (head & 0x7f) + 1u;
        const std::uint64_t take = std::min<std::uint64_t>(count, left);
        if (head & 0x80) {
            if (bytes.size() - at < pb)
                return endsEarly;
            std::uint8_t rgba[4];
            if (!converter.convert(bytes.data() + at, rgba))
                return decodeFailure(DecodeError::Damaged, kIndexOutsideMap);
            for (std::uint64_t i = 0; i < take; ++i)
                std::memcpy(placer.next(), rgba, 4);
            at += pb;
        } else {
            if (bytes.size() - at < count * pb)
                return endsEarly;
            for (std::uint64_t i = 0; i < take; ++i)
                if (!converter.convert(bytes.data() + at + i * pb, placer.next()))
                    return decodeFailure(DecodeError::Damaged, kIndexOutsideMap);
            at += count * pb;
        }
        left -= take;
    }
    return {};
}

// Many writers fill the fourth byte of 32-bit pixels with zero without
// meaning it as alpha; shown as stored, such a picture would be invisible.
// An alpha channel that is zero everywhere is taken to be unused.
void opaqueWhenAlphaIsUnused(RgbaImage& image) {
    std::vector<std::uint8_t>& p = image.pixels;
    for (std::size_t i = 3; i < p.size(); i += 4)
        if (p[i] != 0)
            return;
    for (std::size_t i = 3; i < p.size(); i += 4)
        p[i] = 255;
}

} // namespace

DecodeResult decodeTarga(ByteSpan bytes) {
    if (bytes.size() < kHeaderSize)
        return decodeFailure(DecodeError::Damaged, "the Targa header is cut short");
    const Layout t = readLayout(bytes);
    DecodeResult result = layoutProblem(t, bytes.size());
    if (result.error != DecodeError::None)
        return result;
    RgbaImage image = makeRgbaImage(t.width, t.height);
    if (image.isNull())
        return decodeFailure(DecodeError::TooLarge, "the Targa picture is too large");
    result = t.runLength ? decodeRunLength(bytes, t, image) : decodeRaw(bytes, t, image);
    if (result.error != DecodeError::None)
        return result;
    opaqueWhenAlphaIsUnused(image);
    result.image = std::move(image);
    return result;
}

} // namespace parvell::show
