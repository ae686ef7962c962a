#include "showcore/ExifBlock.h"

#include <cstring>

namespace parvell::show {

namespace {

constexpr std::size_t kEntrySize = 12;
constexpr std::size_t kHeaderSize = 8;

bool isJpegMarkerWithoutLength(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

// Bytes per value of each TIFF type; 0 for types no tag here uses.
std::size_t typeWidth(std::uint16_t type) {
    switch (type) {
    case 1: // BYTE
    case 2: // ASCII
    case 6: // SBYTE
    case 7: // UNDEFINED
        return 1;
    case 3: // SHORT
    case 8: // SSHORT
        return 2;
    case 4:  // LONG
    case 9:  // SLONG
    case 11: // FLOAT
    case 13: // IFD
        return 4;
    case 5:  // RATIONAL
    case 10: // SRATIONAL
    case 12: // DOUBLE
        return 8;
    default:
        return 0;
    }
}

} // namespace

std::optional<TiffBlock> TiffBlock::open(ByteSpan tiff) {
    if (tiff.size() < kHeaderSize)
        return std::nullopt;
    if (std::memcmp(tiff.data(), "II*\0", 4) == 0)
        return TiffBlock(tiff, true);
    if (std::memcmp(tiff.data(), "MM\0*", 4) == 0)
        return TiffBlock(tiff, false);
    return std::nullopt;
}

std::uint16_t TiffBlock::u16(std::size_t at) const {
    return m_little ? std::uint16_t(m_tiff[at] | m_tiff[at + 1] << 8)
                    : std::uint16_t(m_tiff[at] << 8 | m_tiff[at + 1]);
}

std::uint32_t TiffBlock::u32(std::size_t at) const {
    return m_little ? std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16
                    : std::uint32_t(u16(at)) << 16 | std::uint32_t(u16(at + 2));
}

std::optional<std::size_t> TiffBlock::directoryAt(std::uint32_t offset) const {
    // Room for the entry count at least.
    if (offset < kHeaderSize || offset > m_tiff.size() - 2)
        return std::nullopt;
    return std::size_t(offset);
}

std::optional<TiffBlock::Entry> TiffBlock::find(std::size_t directory, std::uint16_t tag) const {
    if (directory < kHeaderSize || directory > m_tiff.size() - 2)
        return std::nullopt;
    const std::size_t count = u16(directory);
    const std::size_t first = directory + 2;
    const std::size_t fit = (m_tiff.size() - first) / kEntrySize;
    for (std::size_t i = 0; i < count && i < fit; ++i) {
        const std::size_t at = first + i * kEntrySize;
        if (u16(at) == tag)
            return Entry{tag, u16(at + 2), u32(at + 4), at};
    }
    return std::nullopt;
}

ByteSpan TiffBlock::valueBytes(const Entry& entry) const {
    const std::size_t width = typeWidth(entry.type);
    // Counts are 32-bit, so this product cannot overflow a 64-bit size; on
    // a 32-bit build a huge one is caught by the comparison with the block.
    const std::uint64_t bytes = std::uint64_t(width) * entry.count;
    if (width == 0 || bytes > m_tiff.size())
        return {};
    if (bytes <= 4)
        return m_tiff.subspan(entry.at + 8, std::size_t(bytes));
    const std::size_t offset = u32(entry.at + 8);
    if (offset > m_tiff.size() - std::size_t(bytes))
        return {};
    return m_tiff.subspan(offset, std::size_t(bytes));
}

ByteSpan findJpegExifBlock(ByteSpan jpeg, bool acceptCut) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return {};
    std::size_t at = 2;
    while (at + 4 <= jpeg.size()) {
        if (jpeg[at] != 0xFF)
            return {}; // not a marker: damaged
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
            return {};
        std::size_t length = std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (length < 2)
            return {};
        if (length > jpeg.size() - at - 2) {
            if (!acceptCut)
                return {};
            length = jpeg.size() - at - 2;
        }
        const ByteSpan payload = jpeg.subspan(at + 4, length - 2);
        if (marker == 0xE1 && payload.size() >= 6 &&
            std::memcmp(payload.data(), "Exif\0\0", 6) == 0)
            return payload.subspan(6);
        at += 2 + length;
    }
    return {};
}

} // namespace parvell::show
