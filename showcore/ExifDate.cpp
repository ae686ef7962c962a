/*
 * Finds the day a picture was taken by locating a TIFF structure in the file's first bytes and
 * looking up date tags in it. The bytes are tried as TIFF first, then searched as a JPEG. The Exif
 * directory's date is preferred and the first image directory's is the fallback; a lookup that
 * fails moves on to the next source or ends in no date.
 */
#include "showcore/ExifDate.h"

#include "showcore/Caption.h"
#include "showcore/ExifBlock.h"

#include <cstring>

namespace parvell::show {

namespace {

constexpr std::uint16_t kDateTimeTag = 0x0132;
constexpr std::uint16_t kExifDirectoryTag = 0x8769;
constexpr std::uint16_t kDateTimeOriginalTag = 0x9003;

// "YYYY:MM:DD HH:MM:SS" as an ISO day. Cameras write colons; a few tools
// write dashes, which mean the same.
std::optional<std::string> isoDay(const TiffBlock& block, const TiffBlock::Entry& entry) {
    if (entry.type != TiffBlock::kAscii)
        return std::nullopt;
    const ByteSpan bytes = block.valueBytes(entry);
    if (bytes.size() < 10)
        return std::nullopt;
    std::string day(reinterpret_cast<const char*>(bytes.data()), 10);
    for (const std::size_t at : {std::size_t(4), std::size_t(7)}) {
        if (day[at] != ':' && day[at] != '-')
            return std::nullopt;
        day[at] = '-';
    }
    // The loop checks only the two separators, so letters or a month 13 get this far and are left
    // to parseIsoDate.
    if (!parseIsoDate(day))
        return std::nullopt;
    return day;
}

std::optional<std::string> dateOf(const TiffBlock& block, std::size_t directory,
                                  std::uint16_t tag) {
    const std::optional<TiffBlock::Entry> entry = block.find(directory, tag);
    return entry ? isoDay(block, *entry) : std::nullopt;
}

std::optional<std::size_t> exifDirectory(const TiffBlock& block, std::size_t ifd0) {
    const std::optional<TiffBlock::Entry> pointer = block.find(ifd0, kExifDirectoryTag);
    if (!pointer || pointer->count != 1 ||
        (pointer->type != TiffBlock::kLong && pointer->type != TiffBlock::kIfd))
        return std::nullopt;
    // The offset is read straight from the value field, since a single four-byte value fits there.
    return block.directoryAt(block.u32(pointer->at + 8));
}

} // namespace

std::optional<std::string> exifDateTaken(std::string_view fileStart) {
    const ByteSpan bytes(reinterpret_cast<const std::uint8_t*>(fileStart.data()), fileStart.size());
    // A TIFF file is itself the structure an EXIF block copies.
    ByteSpan tiff = bytes;
    // When no EXIF block is found either, tiff becomes empty and the open below turns it down.
    if (!TiffBlock::open(bytes))
        tiff = findJpegExifBlock(bytes, true);
    const std::optional<TiffBlock> block = TiffBlock::open(tiff);
    if (!block)
        return std::nullopt;
    const std::optional<std::size_t> ifd0 = block->firstDirectory();
    if (!ifd0)
        return std::nullopt;
    // An Exif directory whose date is absent or invalid also falls through to DateTime.
    if (const std::optional<std::size_t> exif = exifDirectory(*block, *ifd0))
        if (std::optional<std::string> day = dateOf(*block, *exif, kDateTimeOriginalTag))
            return day;
    return dateOf(*block, *ifd0, kDateTimeTag);
}

} // namespace parvell::show
