#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace parvell::show {

// The most of a file's start exifDateTaken needs: an EXIF block lies in an
// APP1 segment of at most 64 KiB near the start of a JPEG file.
constexpr std::size_t kExifDateReadBytes = std::size_t(128) << 10;

// The day a picture was taken, as "YYYY-MM-DD", from the EXIF block at the
// start of a JPEG file or of a TIFF file (`fileStart`, up to the first
// kExifDateReadBytes of it; a block cut there is read as far as it goes):
// DateTimeOriginal (0x9003 in the Exif directory), else DateTime (0x0132
// in the first image directory). A date that is not a day of the calendar
// ("0000:00:00", month 13, 30 February) counts as none. nullopt when
// neither gives one.
std::optional<std::string> exifDateTaken(std::string_view fileStart);

} // namespace parvell::show
