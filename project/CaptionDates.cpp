#include "project/CaptionDates.h"

#include "archive/ArchiveFormat.h"
#include "showcore/ExifDate.h"
#include "showcore/IniText.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <string_view>

namespace {

using parvell::show::IniText;

const QByteArray kSection = QByteArrayLiteral("CaptionDates");

// The day `source` was taken or else last changed; nullopt when it cannot
// be read.
std::optional<QByteArray> dateOf(const QString& source) {
    QFile file;
    if (parvell::zlb::openRegularFile(file, source, nullptr) != parvell::zlb::OpenOutcome::Opened)
        return std::nullopt;
    const QByteArray start = file.read(qint64(parvell::show::kExifDateReadBytes));
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (const auto taken = parvell::show::exifDateTaken(
            std::string_view(start.constData(), std::size_t(start.size()))))
        return QByteArray::fromStdString(*taken);
    // Asked of the open file, which may have no name of its own; local time.
    QDateTime changed = file.fileTime(QFileDevice::FileModificationTime);
    if (!changed.isValid())
        changed = QFileInfo(source).lastModified();
    if (!changed.isValid())
        return std::nullopt;
    return changed.date().toString(Qt::ISODate).toLatin1();
}

bool isDatesSection(const QByteArray& name) {
    const auto fold = [](const QByteArray& b) {
        return IniText::asciiFold(std::string_view(b.constData(), std::size_t(b.size())));
    };
    return fold(name) == fold(kSection);
}

// Whether the archive can read the file it is given for a picture (a
// fitted copy is ours and always can).
bool readable(const QString& path) {
    QFile file;
    return parvell::zlb::openRegularFile(file, path, nullptr) == parvell::zlb::OpenOutcome::Opened;
}

} // namespace

QByteArray CaptionDatesSection(const QStringList& archivePaths, const QStringList& sourcePaths) {
    QByteArray out = '[' + kSection + "]\r\n";
    int number = 0;
    for (qsizetype i = 0; i < archivePaths.size() && i < sourcePaths.size(); ++i) {
        const QString& stored = archivePaths.at(i);
        if (stored != sourcePaths.at(i) && !readable(stored))
            continue;
        const std::optional<QByteArray> date = dateOf(sourcePaths.at(i));
        if (!date)
            continue;
        const QByteArray name =
            parvell::zlb::cutName(QFile::encodeName(parvell::zlb::namePart(stored)));
        const QByteArray line = QByteArray::number(number) + '=' + *date + ' ' + name;
        if (name.isEmpty() || line.size() > IniText::kMaxLineBytes)
            continue;
        out += line + "\r\n";
        ++number;
    }
    return out;
}

QByteArray WithCaptionDates(QByteArray project, const QByteArray& section) {
    const qsizetype ctrlZ = project.indexOf('\x1a');
    if (ctrlZ >= 0)
        project.truncate(ctrlZ);

    // Line by line as the engines read it, leaving out every section they
    // would take for the dates.
    QByteArray kept;
    kept.reserve(project.size());
    bool dropping = false;
    for (qsizetype pos = 0; pos < project.size();) {
        qsizetype stop = pos;
        while (stop < project.size() && project[stop] != '\r' && project[stop] != '\n')
            ++stop;
        qsizetype next = stop;
        if (next < project.size() && project[next] == '\r') {
            ++next;
            if (next < project.size() && project[next] == '\n')
                ++next;
        } else if (next < project.size()) {
            ++next; // a line feed on its own
        }
        const QByteArray line =
            project.mid(pos, std::min<qsizetype>(stop - pos, IniText::kMaxLineBytes));
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            dropping = isDatesSection(line.mid(1, line.size() - 2));
        if (!dropping)
            kept += project.mid(pos, next - pos);
        pos = next;
    }
    if (!kept.isEmpty() && !kept.endsWith('\n') && !kept.endsWith('\r'))
        kept += "\r\n";
    return kept + section;
}
