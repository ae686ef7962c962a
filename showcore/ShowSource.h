#pragma once

#include "showcore/ArchiveReader.h"
#include "showcore/ShowOptions.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace parvell::show {

// No screensaver is larger than the largest archive and an engine.
constexpr std::int64_t kMaxShowFileBytes = (std::int64_t(2) << 30) + (std::int64_t(256) << 20);

// The show at the end of a screensaver file, the same for both engines:
// its archive, its options as "Options.ini" says them, and its pictures
// (see entryRole: every entry but a first "Options.ini", in archive order;
// an empty entry is no picture). Only these are kept of the registry, so a
// file of millions of empty records costs nothing to hold. Shared, read
// only, by every screen's show and decoding thread.
struct ShowSource {
    std::unique_ptr<const ArchiveReader> archive;
    ShowOptions options;
    std::vector<int> pictures; // archive entry indices
    std::vector<ArchiveEntry> pictureEntries;

    int pictureCount() const { return int(pictures.size()); }
};

// Opens the show. Only the registry and "Options.ini" are read, so this
// takes the same time whatever the size of the show. Without an
// "Options.ini", or with a damaged one, the show runs as a project file
// that sets nothing. Throws ArchiveError (its text names the file and what
// is wrong) when the file is not a regular file, is larger than
// kMaxShowFileBytes, holds no archive or a damaged one, or when
// "Options.ini" claims more than kMaxOptionsBytes.
std::shared_ptr<const ShowSource> openShowSource(const std::filesystem::path& file);

// Hands picture `picture` (a position in `pictures`) to `sink` piece by
// piece, its size and CRC checked; throws ArchiveError when the entry is
// damaged or larger than kMaxPictureEntryBytes (then nothing is read).
void readPicture(const ShowSource& show, int picture, const ByteSink& sink);

} // namespace parvell::show
