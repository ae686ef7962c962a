#include "project/uFileUtils.h"

#include "project/ProjectError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

QStringList GetFileIconNameFallbacks(const QString& iconName) {
    if (iconName.isEmpty())
        return {};
    // A row keeps only its icon name, so the type's generic icon is found
    // again by that name.
    static const QHash<QString, QString> generic = [] {
        QHash<QString, QString> byIcon;
        for (const QMimeType& type : QMimeDatabase().allMimeTypes())
            if (!byIcon.contains(type.iconName()))
                byIcon.insert(type.iconName(), type.genericIconName());
        return byIcon;
    }();
    QString fallback = generic.value(iconName);
    // A name no known type has still follows the "media-subtype" scheme.
    if (fallback.isEmpty() && iconName.contains(QLatin1Char('-')))
        fallback = iconName.section(QLatin1Char('-'), 0, 0) + QStringLiteral("-x-generic");
    QStringList names{iconName};
    if (!fallback.isEmpty() && fallback != iconName)
        names.append(fallback);
    return names;
}

TFileReplacer::TFileReplacer(const QString& fileName) : m_fileName(fileName), m_target(fileName) {
    if (fileName.isEmpty())
        fail(QStringLiteral("Cannot create file %1: %2"), ENOENT);
    const QFileInfo info(fileName);
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        m_target = resolved.isEmpty() ? info.symLinkTarget() : resolved;
    }
    struct stat old {};
    if (::stat(QFile::encodeName(m_target).constData(), &old) == 0) {
        m_mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        m_mode = 0666 & ~mask;
    }
    // Hidden and named after the target, so that a user who finds one left
    // by a power cut knows what it was.
    const QFileInfo target(m_target);
    QByteArray pattern = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") +
                                           target.fileName() + QStringLiteral(".new-XXXXXX"));
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0)
        fail(QStringLiteral("Cannot create file %1: %2"), errno);
    m_temporary = QFile::decodeName(pattern);
}

TFileReplacer::~TFileReplacer() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
}

void TFileReplacer::fail(const QString& text, int error) {
    const QString reason = qt_error_string(error);
    throw TFileWriteError(text.arg(m_fileName, reason), reason);
}

void TFileReplacer::write(const char* data, qint64 size) {
    const QString text = QStringLiteral("Cannot write file %1: %2");
    if (m_fd < 0)
        fail(text, EBADF);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(text, errno);
        }
        data += n;
        size -= n;
    }
}

void TFileReplacer::commit() {
    const QString text = QStringLiteral("Cannot write file %1: %2");
    if (m_fd < 0)
        fail(text, EBADF);
    // Some file systems report a full disk only when the data is flushed.
    if (::fchmod(m_fd, mode_t(m_mode)) != 0 || ::fsync(m_fd) != 0)
        fail(text, errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail(text, errno);
    if (std::rename(QFile::encodeName(m_temporary).constData(),
                    QFile::encodeName(m_target).constData()) != 0)
        fail(text, errno);
    m_temporary.clear();
}
