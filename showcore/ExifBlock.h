#pragma once

// Walking the TIFF structure of an EXIF block, for the few tags the show
// reads (orientation, dates). Every offset is checked against the block:
// a damaged or hostile file reads as one without the tag.

#include "showcore/CoreDecoders.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace parvell::show {

class TiffBlock {
public:
    // A bare EXIF (TIFF-structured) block, "II*\0" or "MM\0*" first, as an
    // APP1 segment holds it after its "Exif\0\0"; nullopt when it is not one.
    static std::optional<TiffBlock> open(ByteSpan tiff);

    // Numbers in the block's byte order; `at` plus the width must lie inside.
    std::uint16_t u16(std::size_t at) const;
    std::uint32_t u32(std::size_t at) const;

    // The first image directory's offset; nullopt when it lies outside.
    std::optional<std::size_t> firstDirectory() const { return directoryAt(u32(4)); }
    // A directory's offset as a pointer tag gives it; nullopt when it lies
    // inside the header or past the block's end.
    std::optional<std::size_t> directoryAt(std::uint32_t offset) const;

    struct Entry {
        std::uint16_t tag = 0;
        std::uint16_t type = 0;
        std::uint32_t count = 0;
        std::size_t at = 0; // where the entry starts; its value field is at + 8
    };
    // The first entry of `tag` in the directory at `directory` (an offset
    // from firstDirectory or directoryAt). Entries that would lie past the
    // block's end are not read.
    std::optional<Entry> find(std::size_t directory, std::uint16_t tag) const;

    // An entry's value bytes: inside its value field when they fit in four
    // bytes, else at the offset that field holds. Empty for a type of no
    // known width or a value that reaches past the block.
    ByteSpan valueBytes(const Entry& entry) const;

    static constexpr std::uint16_t kAscii = 2;
    static constexpr std::uint16_t kShort = 3;
    static constexpr std::uint16_t kLong = 4;
    static constexpr std::uint16_t kIfd = 13;

private:
    TiffBlock(ByteSpan tiff, bool little) : m_tiff(tiff), m_little(little) {}

    ByteSpan m_tiff;
    bool m_little;
};

// The EXIF block of a JPEG file: what follows "Exif\0\0" in the first APP1
// segment that starts so, before the image data. Empty when there is none.
// A segment that reaches past the end of `jpeg` is no block, unless
// `acceptCut` (`jpeg` is only the start of a file): then the part there is.
ByteSpan findJpegExifBlock(ByteSpan jpeg, bool acceptCut = false);

} // namespace parvell::show
