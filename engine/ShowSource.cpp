#include "ShowSource.h"

#include <project/ProjectFile.h>
#include <project/uRGBHLS.h>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parvell::engine {

namespace {

[[noreturn]] void refuse(const QString& fileName, const QString& why) {
    throw ArchiveError((fileName + QStringLiteral(": ") + why).toStdString());
}

// Looks at the file through a handle opened without blocking before the
// archive reader opens it by name, so that a pipe or device in its place
// can neither hang the engine nor have it read without end.
void checkShowFile(const QString& fileName) {
    const int fd =
        ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        refuse(fileName,
               QStringLiteral("cannot be opened: ") + QString::fromLocal8Bit(strerror(errno)));
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!statted || !S_ISREG(st.st_mode))
        refuse(fileName, QStringLiteral("is not a regular file"));
    if (st.st_size > kMaxShowFileBytes)
        refuse(fileName, QStringLiteral("at %1 MiB it is larger than any screensaver can be")
                             .arg(st.st_size >> 20));
}

} // namespace

ShowSource openShow(const QString& fileName) {
    checkShowFile(fileName);
    ShowSource show;
    show.archive = std::make_shared<const ArchiveReader>(fileName);
    const auto& entries = show.archive->entries();

    int first = 0;
    // Without an Options.ini, or one that lists no pictures (its options
    // are then not read), the show runs as a project file that sets nothing.
    TProjectOptions options = ProjectReadingDefaults();
    if (!entries.isEmpty() &&
        entries.first().name.compare(QLatin1String("Options.ini"), Qt::CaseInsensitive) == 0) {
        first = 1;
        if (entries.first().size > kMaxOptionsBytes)
            refuse(fileName, QStringLiteral("\"Options.ini\" claims %1 bytes, far more than a "
                                            "show's options ever take")
                                 .arg(entries.first().size));
        // A damaged Options.ini is no reason to withhold the pictures:
        // the show then runs with the defaults.
        try {
            const TProjectData data = ReadProjectData(show.archive->readEntry(0));
            if (data.OptionsRead)
                options = data.Options;
        } catch (const std::exception&) {
        }
    }
    for (int i = first; i < entries.size(); ++i)
        show.pictures.append(i);

    show.placement.center = options.Center;
    show.placement.autoSize = options.AutoSize;
    show.placement.stretch = options.Stretch;
    show.placement.keepAspect = options.KeepAspect;
    show.random = options.Random;
    show.showSeconds = std::clamp(options.ShowSpeed, 1, 240);
    show.transition = options.Transition;
    show.background = QColor::fromRgb(ColorToRgb(options.BGColor));
    return show;
}

} // namespace parvell::engine
