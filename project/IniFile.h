#pragma once

#include "showcore/IniText.h"

#include <QByteArray>
#include <QString>

class TProjectError;

// The INI dialect of project files, kept byte for byte as the tool has
// always read and written it:
//  - reading follows the engine core's rules (showcore/IniText.h), with
//    names and keys compared after Unicode case folding; everything that is
//    not a key the program knows (comments, unknown keys) is kept;
//  - a change replaces only a line that differs with regard to case, and the
//    file is written only when something changed, as "[name]", its lines and
//    an empty line per section, every line ending with CR LF.
// Text is the locale's 8-bit encoding (UTF-8), so limits count bytes.
class TIniFile {
public:
    static constexpr int kMaxLineBytes = parvell::show::IniText::kMaxLineBytes;
    // Project files and "Options.ini" are small text: 30,000 pictures with
    // paths of 255 bytes make about 8 MB. Anything larger is refused unread,
    // as its parsed lines would take many times its size in memory.
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

    // An empty file that will be written to fileName.
    TIniFile() = default;

    // Reads fileName; a missing file or an empty name gives no sections.
    // Throws TProjectError when the file exists but cannot be read, is not
    // a regular file (a pipe is refused without waiting on it) or is larger
    // than kMaxFileBytes.
    static TIniFile load(const QString& fileName);
    // Reads bytes already in memory; never throws.
    static TIniFile fromBytes(const QByteArray& bytes);

    // Number of lines a section holds (0 when it is missing).
    qsizetype sectionLineCount(const QString& section) const;

    // Whether the section has a line for the key.
    bool hasKey(const QString& section, const QString& key) const;

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    qint32 readInteger(const QString& section, const QString& key, qint32 defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    // Sets a key's line. Throws TProjectError, changing nothing, when the
    // line would exceed kMaxLineBytes or holds a line break or Ctrl+Z (a
    // cut or split line would come back as a different value).
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, qint32 value);
    void writeBool(const QString& section, const QString& key, bool value);

    QString fileName() const { return m_fileName; }

    // The whole file as the writer lays it out.
    QByteArray toBytes() const;

    // Writes the file when something changed; otherwise leaves it alone, its
    // time stamp included. The new file replaces the old one only once it
    // is complete. Throws TProjectError when it cannot be written.
    void save();

    // Parses an integer value: blanks, an optional sign, then decimal digits,
    // or up to 8 hexadecimal digits after "$" or "0x"; anything else, or a
    // decimal value outside 32 bits, gives the default.
    static qint32 parseInteger(const QByteArray& text, qint32 defaultValue);

    // The error for a file of `size` bytes, above kMaxFileBytes.
    static TProjectError tooLarge(const QString& fileName, qint64 size);

    // Names and keys brought to one case the way Qt folds case.
    static std::string foldCase(std::string_view text);

private:
    QString m_fileName;
    parvell::show::IniText m_text{foldCase};
    bool m_changed = false;
};
