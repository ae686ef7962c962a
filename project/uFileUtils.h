#pragma once

#include "project/ProjectError.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <stdexcept>

// Raised when a listed file cannot be opened for reading (missing, a folder,
// no permission). what() is the text the user sees, in UTF-8.
class TFileOpenError : public std::runtime_error {
public:
    explicit TFileOpenError(const QString& path);
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// The file's length in bytes as plain decimal digits ("0" for an empty
// file). Opens the file for reading to find out, so a file that cannot be
// read fails here rather than later during a build. Throws TFileOpenError.
QString GetFileSizeText(const QString& path);

// The file's last-access time in local time, cut to the two-second steps of
// the packed DOS date-time form; the current date-time when the path has no
// directory entry.
QDateTime GetFileDate(const QString& path);

// What follows the last "/" of a path: the whole path when it has none,
// empty when it ends in "/".
QString ExtractFileName(const QString& path);

// The path with the extension of its name part (from the last "." after the
// last "/") replaced by `ext`, which carries its own dot; `ext` is appended
// when the name has no dot. "dir/.hidden" counts as an extension only.
QString ChangeFileExt(const QString& path, const QString& ext);

// The extension of a path as written: from the last "." of the name part
// (what follows the last "/") to the end, dot included; empty without one.
QString GetFileExtension(const QString& path);

// The description of the file type that an extension (with its dot) names,
// e.g. "JPEG image"; the extension itself when no type claims it; empty for
// an empty extension.
QString GetFileTypeName(const QString& ext);

// The freedesktop icon name of the file type that a path's name suggests.
QString GetFileIconName(const QString& path);

// The icon names to try for a file type's icon name, in order: the name
// itself, then its generic icon (e.g. "image-x-generic" for "image-jpeg"),
// since themes often draw only the generic one. Empty for an empty name.
QStringList GetFileIconNameFallbacks(const QString& iconName);

// A file could not be written; the system's own words for why come apart
// for callers that say it in their own message.
class TFileWriteError : public TProjectError {
public:
    TFileWriteError(const QString& message, const QString& systemError)
        : TProjectError(message), m_systemError(systemError) {}
    const QString& systemError() const { return m_systemError; }

private:
    QString m_systemError;
};

// Writes a file completely or not at all. The bytes go into a private file
// beside the target, which takes the target's name in one rename only once
// every write and the flush to the disk succeeded; until then the old file
// stays whole, and a replacer that is destroyed uncommitted removes its
// private file. A target that is a link is written through to the file it
// names. Failures throw TFileWriteError naming the target and the system's
// own reason, e.g. "Cannot write file NAME: No space left on device".
class TFileReplacer {
public:
    // Permissions: those of the file replaced, else what the umask leaves
    // of read and write for everyone. Throws when the private file cannot
    // be made ("Cannot create file NAME: ...").
    explicit TFileReplacer(const QString& fileName);
    ~TFileReplacer();
    TFileReplacer(const TFileReplacer&) = delete;
    TFileReplacer& operator=(const TFileReplacer&) = delete;

    void write(const char* data, qint64 size);
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    // The permission bits the file gets when it is committed.
    void setPermissions(unsigned mode) { m_mode = mode; }
    void commit();

    // The name the caller gave.
    const QString& fileName() const { return m_fileName; }

private:
    [[noreturn]] void fail(const QString& verb, int error);

    QString m_fileName; // as given, for messages
    QString m_target;   // the file actually replaced (a link resolved)
    QString m_temporary;
    int m_fd = -1;
    unsigned m_mode = 0;
};
