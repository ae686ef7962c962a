#pragma once

#include <showcore/ArchiveReader.h>
#include <showcore/ShowOptions.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace parvell::win {

// The show at the end of a screensaver file: its archive, its options and
// its pictures (every entry but a first "Options.ini", in archive order;
// an empty entry is no picture). Shared, read only, by every screen's show
// and decoding thread.
struct ShowSource {
    std::unique_ptr<show::ArchiveReader> archive;
    show::ShowOptions options;
    std::vector<int> pictures; // archive entry indices
    std::vector<show::ArchiveEntry> pictureEntries;
};

// Opens the show; throws show::ArchiveError (its text names the file and
// what is wrong) when there is none or it is damaged.
std::shared_ptr<const ShowSource> openShowSource(const std::filesystem::path& file);

// Reads one picture's bytes (its size and CRC checked); throws
// show::ArchiveError when the entry is damaged or larger than
// show::kMaxPictureEntryBytes.
std::vector<std::uint8_t> readPicture(const ShowSource& show, int picture);

} // namespace parvell::win
