#include "ShowSource.h"

#include <showcore/InputFile.h>

#include <optional>
#include <string>
#include <string_view>

namespace parvell::win {

namespace {

bool isOptionsName(std::string_view name) {
    constexpr std::string_view options = "options.ini";
    if (name.size() != options.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i] >= 'A' && name[i] <= 'Z' ? char(name[i] - 'A' + 'a') : name[i];
        if (c != options[i])
            return false;
    }
    return true;
}

} // namespace

std::shared_ptr<const ShowSource> openShowSource(const std::filesystem::path& file) {
    auto show = std::make_shared<ShowSource>();
    // Every record is checked, but only those of pictures are kept.
    show->archive =
        std::make_unique<show::ArchiveReader>(file, show::ArchiveReader::Entries::Check);
    std::optional<show::ArchiveEntry> optionsEntry;
    show->archive->forEachEntry([&](int index, const show::ArchiveEntry& entry) {
        if (index == 0 && isOptionsName(entry.name))
            optionsEntry = entry;
        else if (entry.size > 0) {
            show->pictures.push_back(index);
            show->pictureEntries.push_back(entry);
        }
    });
    // Without an Options.ini the show runs as a project file that sets
    // nothing; a damaged one is no reason to withhold the pictures either.
    show->options = show::readShowOptions({});
    if (optionsEntry && optionsEntry->size > show::kMaxOptionsBytes)
        throw show::ArchiveError(show::pathText(file) + ": \"Options.ini\" claims " +
                                 std::to_string(optionsEntry->size) +
                                 " bytes, far more than a show's options ever take");
    if (optionsEntry) {
        try {
            std::string text;
            show->archive->readEntryTo(0, *optionsEntry, [&text](const char* data, std::int64_t n) {
                text.append(data, std::size_t(n));
            });
            show->options = show::readShowOptions(text);
        } catch (const std::exception&) {
        }
    }
    return show;
}

std::vector<std::uint8_t> readPicture(const ShowSource& show, int picture) {
    const show::ArchiveEntry& entry = show.pictureEntries.at(std::size_t(picture));
    if (std::int64_t(entry.size) > kMaxPictureFileBytes)
        throw show::ArchiveError(
            entry.name + ": it claims " + std::to_string(entry.size) + " bytes, more than the " +
            std::to_string(kMaxPictureFileBytes >> 20) + " MiB a picture may have");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(entry.size);
    show.archive->readEntryTo(
        show.pictures.at(std::size_t(picture)), entry,
        [&bytes](const char* data, std::int64_t n) { bytes.insert(bytes.end(), data, data + n); });
    return bytes;
}

} // namespace parvell::win
