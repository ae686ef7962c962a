#include "ShowSource.h"

#include <archive/ArchiveFormat.h>
#include <showcore/ShowEntries.h>

#include <QBuffer>
#include <QFile>

#include <optional>

namespace parvell::engine {

namespace {

[[noreturn]] void refuse(const QString& fileName, const QString& why) {
    throw ArchiveError((fileName + QStringLiteral(": ") + why).toStdString());
}

// Looks at the file through a handle opened without blocking before the
// archive reader opens it by name, so that a pipe or device in its place
// can neither hang the engine nor have it read without end.
void checkShowFile(const QString& fileName) {
    QFile file;
    QString why;
    switch (zlb::openRegularFile(file, fileName, &why)) {
    case zlb::OpenOutcome::Opened:
        break;
    case zlb::OpenOutcome::Failed:
        refuse(fileName, QStringLiteral("cannot be opened: ") + why);
    default:
        refuse(fileName, QStringLiteral("is not a regular file"));
    }
    if (file.size() > kMaxShowFileBytes)
        refuse(fileName, QStringLiteral("at %1 MiB it is larger than any screensaver can be")
                             .arg(file.size() >> 20));
}

} // namespace

ShowSource openShow(const QString& fileName) {
    checkShowFile(fileName);
    ShowSource show;
    // Every record is checked, but only those of possible pictures are kept.
    show.archive = std::make_shared<const ArchiveReader>(fileName, ArchiveReader::Entries::Check);
    std::optional<ArchiveEntryInfo> optionsEntry;
    show.archive->forEachEntry([&](int index, const ArchiveEntryInfo& entry) {
        switch (show::entryRole(index, entry.name.toStdString(), entry.size)) {
        case show::EntryRole::Options:
            optionsEntry = entry;
            break;
        case show::EntryRole::Picture:
            show.pictures.append(index);
            show.pictureEntries.append(entry);
            break;
        case show::EntryRole::Nothing:
            break;
        }
    });

    // Without an Options.ini, or one that lists no pictures (its options
    // are then not read), the show runs as a project file that sets nothing.
    if (optionsEntry) {
        const std::string tooLarge = show::optionsSizeProblem(optionsEntry->size);
        if (!tooLarge.empty())
            refuse(fileName, QString::fromStdString(tooLarge));
        // A damaged Options.ini is no reason to withhold the pictures:
        // the show then runs with the defaults.
        try {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            show.archive->readEntryTo(0, *optionsEntry, buffer);
            show.options =
                show::readShowOptions(std::string_view(bytes.constData(), size_t(bytes.size())));
        } catch (const std::exception&) {
        }
    }

    show.placement = show.options.placement();
    show.random = show.options.random;
    show.showSeconds = show.options.showSeconds();
    show.transition = show.options.transition;
    show.background = QColor::fromRgba(show.options.backgroundArgb());
    return show;
}

} // namespace parvell::engine
