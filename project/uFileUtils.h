#pragma once

#include <QDateTime>
#include <QString>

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
