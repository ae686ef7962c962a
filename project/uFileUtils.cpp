#include "project/uFileUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

TFileOpenError::TFileOpenError(const QString& path)
    : std::runtime_error(QStringLiteral("Cannot open file %1").arg(path).toStdString()),
      m_path(path) {}

QString GetFileSizeText(const QString& path) {
    // Opening (rather than asking the directory entry) is the point: a file
    // that cannot be read now would fail the build later. QFile refuses
    // folders and shares the file with other readers and writers. Only
    // regular files: opening a named pipe would wait for a writer for ever,
    // and a device is no picture.
    QFile file(path);
    const QFileInfo info(path);
    if (path.isEmpty() || (info.exists() && !info.isFile()) || !file.open(QIODevice::ReadOnly))
        throw TFileOpenError(path);
    return QString::number(file.size());
}

namespace {

// The packed DOS date-time form keeps seconds in two-second steps and the
// years 1980 to 2107; outside those years the time is left as it is.
QDateTime toDosPrecision(const QDateTime& local) {
    const QDate date = local.date();
    if (date.year() < 1980 || date.year() > 2107)
        return local;
    const QTime time = local.time();
    return QDateTime(date, QTime(time.hour(), time.minute(), time.second() & ~1));
}

} // namespace

QDateTime GetFileDate(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return toDosPrecision(QDateTime::currentDateTime());
    const QDateTime accessed = info.fileTime(QFileDevice::FileAccessTime);
    if (!accessed.isValid())
        return toDosPrecision(QDateTime::currentDateTime());
    return toDosPrecision(accessed.toLocalTime());
}

QString ExtractFileName(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString ChangeFileExt(const QString& path, const QString& ext) {
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    return (dot < nameStart ? path : path.left(dot)) + ext;
}

QString GetFileExtension(const QString& path) {
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < nameStart)
        return {};
    return path.mid(dot);
}

QString GetFileTypeName(const QString& ext) {
    if (ext.isEmpty())
        return {};
    // Only the glob rules may answer: a type found by content or a fallback
    // such as "unknown" would not describe the extension.
    static const QMimeDatabase db;
    const QList<QMimeType> types = db.mimeTypesForFileName(QStringLiteral("name") + ext);
    for (const QMimeType& type : types) {
        if (!type.comment().isEmpty())
            return type.comment();
    }
    return ext;
}

QString GetFileIconName(const QString& path) {
    // By name alone: reading every picture of a large project just for its
    // icon would slow loading and stamp each file with a new access time.
    static const QMimeDatabase db;
    return db.mimeTypeForFile(path, QMimeDatabase::MatchExtension).iconName();
}
