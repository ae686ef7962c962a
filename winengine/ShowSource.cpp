/*
 * Opens the archive in a screensaver file, sorts its entries into options and pictures, and reads
 * single pictures on demand. openShowSource() fills the ShowSource once and returns it as const;
 * readPicture() then works from the lists stored in it. A picture's number is its position in
 * those lists, not its index in the archive.
 */
#include "ShowSource.h"

#include <showcore/InputFile.h>
#include <showcore/ShowEntries.h>

#include <optional>
#include <string>
#include <string_view>

namespace parvell::win {

std::shared_ptr<const ShowSource> openShowSource(const std::filesystem::path& file) {
    auto show = std::make_shared<ShowSource>();
    // Every record is checked, but only those of pictures are kept.
    show->archive =
        std::make_unique<show::ArchiveReader>(file, show::ArchiveReader::Entries::Check);
    std::optional<show::ArchiveEntry> optionsEntry;
    show->archive->forEachEntry([&](int index, const show::ArchiveEntry& entry) {
        switch (show::entryRole(index, entry.name, entry.size)) {
        case show::EntryRole::Options:
            optionsEntry = entry;
            break;
        case show::EntryRole::Picture:
            // Both lists grow together, so one position serves both. With options at entry 0,
            // pictures at 1 and 3 and an empty entry at 2, pictures holds 1 and 3, and picture 1
            // is archive entry 3.
            show->pictures.push_back(index);
            show->pictureEntries.push_back(entry);
            break;
        case show::EntryRole::Nothing:
            break;
        }
    });
    // Without an Options.ini the show runs as a project file that sets
    // nothing; a damaged one is no reason to withhold the pictures either.
    show->options = show::readShowOptions({});
    // Options of an unacceptable size do stop the show: this throw lies outside the try below,
    // which swallows read errors.
    if (optionsEntry && !show::optionsSizeProblem(optionsEntry->size).empty())
        throw show::ArchiveError(show::pathText(file) + ": " +
                                 show::optionsSizeProblem(optionsEntry->size));
    if (optionsEntry) {
        try {
            std::string text;
            show->archive->readEntryTo(0, *optionsEntry, [&text](const char* data, std::int64_t n) {
                text.append(data, std::size_t(n));
            });
            // Assigned only after the whole entry was read, so a failure on the way leaves the
            // defaults in place.
            show->options = show::readShowOptions(text);
        } catch (const std::exception&) {
        }
    }
    return show;
}

std::vector<std::uint8_t> readPicture(const ShowSource& show, int picture) {
    const show::ArchiveEntry& entry = show.pictureEntries.at(std::size_t(picture));
    // The size is checked before reserve() so that an oversized entry is turned down before memory
    // is set aside for it. A picture number out of range makes at() throw std::out_of_range
    // instead.
    const std::string tooLarge = show::pictureSizeProblem(entry.name, entry.size);
    if (!tooLarge.empty())
        throw show::ArchiveError(tooLarge);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(entry.size);
    show.archive->readEntryTo(
        show.pictures.at(std::size_t(picture)), entry,
        [&bytes](const char* data, std::int64_t n) { bytes.insert(bytes.end(), data, data + n); });
    return bytes;
}

} // namespace parvell::win
