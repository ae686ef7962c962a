#include "ShowSource.h"

#include <project/ProjectFile.h>

#include <algorithm>

namespace parvell::engine {

QColor colorFromOption(qint32 value) {
    const quint32 v = quint32(value);
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

ShowSource openShow(const QString& fileName) {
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
    show.background = colorFromOption(options.BGColor);
    return show;
}

} // namespace parvell::engine
