#include "showcore/ShowSource.h"

#include "showcore/InputFile.h"
#include "showcore/ShowEntries.h"

#include <optional>
#include <string>

namespace parvell::show {

namespace {

[[noreturn]] void refuse(const std::filesystem::path& file, const std::string& why) {
    throw ArchiveError(pathText(file) + ": " + why);
}

// Looks at the file through a handle opened without blocking before the
// archive reader opens it by name, so that a pipe or device in its place
// can neither hang the engine nor have it read without end.
void checkShowFile(const std::filesystem::path& file) {
    InputFile input;
    std::string why;
    switch (input.open(file, &why)) {
    case OpenOutcome::Opened:
        break;
    case OpenOutcome::Missing:
    case OpenOutcome::Failed:
        refuse(file, "cannot be opened: " + why);
    case OpenOutcome::Folder:
    case OpenOutcome::NotRegular:
        refuse(file, "is not a regular file");
    }
    if (input.size() > kMaxShowFileBytes)
        refuse(file, "at " + std::to_string(input.size() >> 20) +
                         " MiB it is larger than any screensaver can be");
}

} // namespace

std::shared_ptr<const ShowSource> openShowSource(const std::filesystem::path& file) {
    checkShowFile(file);
    auto show = std::make_shared<ShowSource>();
    // Every record is checked, but only those of pictures are kept.
    show->archive = std::make_unique<const ArchiveReader>(file, ArchiveReader::Entries::Check);
    std::optional<ArchiveEntry> optionsEntry;
    show->archive->forEachEntry([&](int index, const ArchiveEntry& entry) {
        switch (entryRole(index, entry.name, entry.size)) {
        case EntryRole::Options:
            optionsEntry = entry;
            break;
        case EntryRole::Picture:
            show->pictures.push_back(index);
            show->pictureEntries.push_back(entry);
            break;
        case EntryRole::Nothing:
            break;
        }
    });
    show->options = readShowOptions({});
    if (!optionsEntry)
        return show;
    const std::string tooLarge = optionsSizeProblem(optionsEntry->size);
    if (!tooLarge.empty())
        refuse(file, tooLarge);
    // A damaged Options.ini is no reason to withhold the pictures.
    try {
        std::string text;
        show->archive->readEntryTo(0, *optionsEntry, [&text](const char* data, std::int64_t n) {
            text.append(data, std::size_t(n));
        });
        show->options = readShowOptions(text);
    } catch (const std::exception&) {
    }
    return show;
}

void readPicture(const ShowSource& show, int picture, const ByteSink& sink) {
    const ArchiveEntry& entry = show.pictureEntries.at(std::size_t(picture));
    const std::string tooLarge = pictureSizeProblem(entry.name, entry.size);
    if (!tooLarge.empty())
        throw ArchiveError(tooLarge);
    show.archive->readEntryTo(show.pictures.at(std::size_t(picture)), entry, sink);
}

} // namespace parvell::show
