#include "showcore/ExifOrientation.h"

#include <cstring>

namespace parvell::show {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntrySize = 12;

class TiffReader {
public:
    explicit TiffReader(ByteSpan tiff) : m_tiff(tiff), m_little(tiff[0] == 'I') {}

    std::uint16_t u16(std::size_t at) const {
        return m_little ? std::uint16_t(m_tiff[at] | m_tiff[at + 1] << 8)
                        : std::uint16_t(m_tiff[at] << 8 | m_tiff[at + 1]);
    }
    std::uint32_t u32(std::size_t at) const {
        return m_little ? std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16
                        : std::uint32_t(u16(at)) << 16 | std::uint32_t(u16(at + 2));
    }

private:
    ByteSpan m_tiff;
    bool m_little;
};

bool isJpegMarkerWithoutLength(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

} // namespace

ExifOrientation readExifBlockOrientation(ByteSpan tiff) {
    if (tiff.size() < 8)
        return ExifOrientation::Normal;
    const bool little = std::memcmp(tiff.data(), "II*\0", 4) == 0;
    const bool big = std::memcmp(tiff.data(), "MM\0*", 4) == 0;
    if (!little && !big)
        return ExifOrientation::Normal;
    const TiffReader r(tiff);
    const std::uint32_t ifd = r.u32(4);
    if (ifd < 8 || ifd > tiff.size() - 2)
        return ExifOrientation::Normal;
    const std::size_t count = r.u16(ifd);
    const std::size_t first = std::size_t(ifd) + 2;
    // Entries that would lie past the block's end are not read.
    const std::size_t fit = (tiff.size() - first) / kEntrySize;
    for (std::size_t i = 0; i < count && i < fit; ++i) {
        const std::size_t entry = first + i * kEntrySize;
        if (r.u16(entry) != kOrientationTag)
            continue;
        // A SHORT with a count of one sits in the first two bytes of the
        // value field, in the block's byte order.
        if (r.u16(entry + 2) != kShortType || r.u32(entry + 4) < 1)
            return ExifOrientation::Normal;
        const int value = r.u16(entry + 8);
        return value >= 1 && value <= 8 ? ExifOrientation(value) : ExifOrientation::Normal;
    }
    return ExifOrientation::Normal;
}

ExifOrientation readJpegExifOrientation(ByteSpan jpeg) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return ExifOrientation::Normal;
    std::size_t at = 2;
    while (at + 4 <= jpeg.size()) {
        if (jpeg[at] != 0xFF)
            return ExifOrientation::Normal; // not a marker: damaged
        const std::uint8_t marker = jpeg[at + 1];
        if (marker == 0xFF) { // fill byte before a marker
            ++at;
            continue;
        }
        if (isJpegMarkerWithoutLength(marker)) {
            at += 2;
            continue;
        }
        // The image data starts, or ends: no EXIF block follows.
        if (marker == 0xDA || marker == 0xD9)
            return ExifOrientation::Normal;
        const std::size_t length = std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (length < 2 || length > jpeg.size() - at - 2)
            return ExifOrientation::Normal;
        const ByteSpan payload = jpeg.subspan(at + 4, length - 2);
        if (marker == 0xE1 && payload.size() >= 6 &&
            std::memcmp(payload.data(), "Exif\0\0", 6) == 0)
            return readExifBlockOrientation(payload.subspan(6));
        at += 2 + length;
    }
    return ExifOrientation::Normal;
}

RgbaImage applyExifOrientation(const RgbaImage& image, ExifOrientation orientation) {
    const int o = int(orientation);
    if (image.isNull() || o <= 1 || o > 8)
        return image;
    const int w = image.width, h = image.height;
    const bool swaps = o >= 5;
    RgbaImage out = makeRgbaImage(swaps ? h : w, swaps ? w : h);
    // For each pixel shown, the stored pixel it comes from.
    for (int oy = 0; oy < out.height; ++oy) {
        std::uint8_t* dst = out.row(oy);
        for (int ox = 0; ox < out.width; ++ox, dst += 4) {
            int ix = ox, iy = oy;
            switch (orientation) {
            case ExifOrientation::Mirror:
                ix = w - 1 - ox;
                break;
            case ExifOrientation::Rotate180:
                ix = w - 1 - ox;
                iy = h - 1 - oy;
                break;
            case ExifOrientation::Flip:
                iy = h - 1 - oy;
                break;
            case ExifOrientation::Transpose:
                ix = oy;
                iy = ox;
                break;
            case ExifOrientation::Rotate90:
                ix = oy;
                iy = h - 1 - ox;
                break;
            case ExifOrientation::Transverse:
                ix = w - 1 - oy;
                iy = h - 1 - ox;
                break;
            case ExifOrientation::Rotate270:
                ix = w - 1 - oy;
                iy = ox;
                break;
            case ExifOrientation::Normal:
                break;
            }
            std::memcpy(dst, image.row(iy) + std::size_t(ix) * 4, 4);
        }
    }
    return out;
}

} // namespace parvell::show
