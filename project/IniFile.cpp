/*
 * Holds an INI project file in memory, answers and changes its values there, and writes it back
 * whole. load and fromBytes parse the bytes into m_text, which the read methods query. The integer
 * and boolean writers go through writeString, which sets m_changed only when a line is added or
 * differs. save depends on that flag: it does nothing while the flag is clear, and otherwise
 * passes the output of toBytes to a TFileReplacer.
 */
#include "project/IniFile.h"

#include "project/ProjectError.h"
#include "project/uFileUtils.h"

#include "archive/ArchiveFormat.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {

using parvell::show::IniText;

const char kCtrlZ = IniText::kCtrlZ;

std::string utf8(const QString& text) {
    return text.toStdString();
}

QByteArray bytesOf(const std::string& text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Whether the file may be replaced. A file whose write bits are all off
// counts as write-protected even for the superuser, as users expect of a
// file they protected on purpose.
bool isWriteProtected(const QString& fileName) {
    const QFileInfo info(fileName);
    // A file that is not there yet has nothing to protect, so a first save can create it.
    if (!info.exists())
        return false;
    // WriteUser is left out: it reports what the current user may do, and
    // the superuser may do anything.
    const auto writeBits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !info.isWritable() || (info.permissions() & writeBits) == 0;
}

} // namespace

TProjectError TIniFile::tooLarge(const QString& fileName, qint64 size) {
    return TProjectError(
        QStringLiteral("Cannot read file %1: it is %2 bytes long, more than a project file "
                       "may be (%3 bytes)")
            .arg(fileName)
            .arg(size)
            .arg(kMaxFileBytes));
}

TIniFile TIniFile::load(const QString& fileName) {
    TIniFile ini;
    ini.m_fileName = fileName;
    if (fileName.isEmpty())
        return ini;
    const QFileInfo info(fileName);
    // A missing file gives an empty project that keeps its name, so a later save knows where to
    // write. A link whose target is gone is not treated as missing: exists() is false for it but
    // isSymLink() is true, so it goes on to the open.
    if (!info.exists() && !info.isSymLink())
        return ini;
    if (info.isDir())
        throw TProjectError(QStringLiteral("Cannot open file %1: it is a folder").arg(fileName));
    // A pipe or device would never end, or never answer.
    if (info.exists() && !info.isFile())
        throw TProjectError(
            QStringLiteral("Cannot open file %1: it is not a regular file").arg(fileName));
    QFile file;
    QString why;
    // The checks above looked at the path, which may name something else by now, so the outcome of
    // the open itself is tested for the same cases.
    switch (parvell::zlb::openRegularFile(file, fileName, &why)) {
    case parvell::zlb::OpenOutcome::Opened:
        break;
    case parvell::zlb::OpenOutcome::Folder:
        throw TProjectError(QStringLiteral("Cannot open file %1: it is a folder").arg(fileName));
    case parvell::zlb::OpenOutcome::NotRegular:
        throw TProjectError(
            QStringLiteral("Cannot open file %1: it is not a regular file").arg(fileName));
    case parvell::zlb::OpenOutcome::Failed:
        throw TProjectError(QStringLiteral("Cannot open file %1: %2").arg(fileName, why));
    }
    if (file.size() > kMaxFileBytes)
        throw tooLarge(fileName, file.size());
    // One byte more than allowed tells a file that grew since its size was
    // taken from one that fits.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    // This has to come before parsing: a partly read file would look like a shorter project, and
    // saving it would lose the rest.
    if (file.error() != QFileDevice::NoError)
        throw TProjectError(
            QStringLiteral("Cannot read file %1: %2").arg(fileName, file.errorString()));
    if (bytes.size() > kMaxFileBytes)
        throw tooLarge(fileName, bytes.size());
    ini.m_text =
        IniText::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())), foldCase);
    return ini;
}

// The result has no file name, so an error in writeString speaks of "the project file" instead.
// The size limit of load is not applied here.
TIniFile TIniFile::fromBytes(const QByteArray& bytes) {
    TIniFile ini;
    ini.m_text =
        IniText::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())), foldCase);
    return ini;
}

// Folds letters beyond A to Z too, so "Ä" and "ä" match in names. Both ways of parsing hand this
// function to the parser.
std::string TIniFile::foldCase(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toCaseFolded().toStdString();
}

qsizetype TIniFile::sectionLineCount(const QString& section) const {
    const IniText::Section* s = m_text.findSection(utf8(section));
    // Zero can mean a missing section as well as one without lines.
    return s ? qsizetype(s->lines.size()) : 0;
}

bool TIniFile::hasKey(const QString& section, const QString& key) const {
    return m_text.value(utf8(section), utf8(key)).has_value();
}

QString TIniFile::readString(const QString& section, const QString& key,
                             const QString& defaultValue) const {
    const std::optional<std::string> value = m_text.value(utf8(section), utf8(key));
    // The default is used only when no value is found; an empty value that is found is returned as
    // empty.
    return value ? QString::fromStdString(*value) : defaultValue;
}

qint32 TIniFile::readInteger(const QString& section, const QString& key,
                             qint32 defaultValue) const {
    return m_text.readInteger(utf8(section), utf8(key), defaultValue);
}

bool TIniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return m_text.readBool(utf8(section), utf8(key), defaultValue);
}

qint32 TIniFile::parseInteger(const QByteArray& text, qint32 defaultValue) {
    return IniText::parseInteger(std::string_view(text.constData(), std::size_t(text.size())),
                                 defaultValue);
}

void TIniFile::writeString(const QString& section, const QString& key, const QString& value) {
    const QByteArray line = key.toUtf8() + '=' + value.toUtf8();
    const QString where = m_fileName.isEmpty() ? QStringLiteral("the project file") : m_fileName;
    // The limit counts UTF-8 bytes of the whole line, not characters of the value: the key "Title"
    // and its equals sign use 6 bytes, and an "é" in the value uses 2.
    if (line.size() > kMaxLineBytes)
        throw TProjectError(
            QStringLiteral("Cannot save %1: the value of \"%2\" in [%3] is too long "
                           "(a line holds at most %4 bytes): %5")
                .arg(where, key, section, QString::number(kMaxLineBytes), value));
    // A line break would split the value into a second line of the file, and a Ctrl+Z would end
    // the file early for its readers. Both checks run before the section is looked up or added, so
    // a refused value leaves the project unchanged.
    if (line.contains('\r') || line.contains('\n') || line.contains(kCtrlZ))
        throw TProjectError(
            QStringLiteral("Cannot save %1: the value of \"%2\" in [%3] holds a line break: %4")
                .arg(where, key, section, value));

    IniText::Section* s = m_text.findSection(utf8(section));
    if (!s)
        s = &m_text.addSection(utf8(section));
    // The keys map leads from a folded key to its index in lines, so the lookup must fold the key
    // the same way.
    const auto it = s->keys.find(m_text.fold(utf8(key)));
    if (it == s->keys.end()) {
        m_text.addLine(*s, line.toStdString());
        m_changed = true;
    } else if (s->lines[it->second] != std::string_view(line.constData(), line.size())) {
        m_text.replaceLine(*s, it->second, line.toStdString());
        m_changed = true;
    }
}

void TIniFile::writeInteger(const QString& section, const QString& key, qint32 value) {
    writeString(section, key, QString::number(value));
}

void TIniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray TIniFile::toBytes() const {
    QByteArray out;
    for (const IniText::Section& s : m_text.sections()) {
        // Sections without lines are left out of the file. One named A holding k=1 becomes "[A]",
        // "k=1" and a blank line, each ended by CR LF.
        if (s.lines.empty())
            continue;
        out += '[' + bytesOf(s.name) + "]\r\n";
        for (const std::string& line : s.lines)
            out += bytesOf(line) + "\r\n";
        out += "\r\n";
    }
    return out;
}

void TIniFile::save() {
    // An unchanged project leaves its file alone, and a missing file is not created for it.
    if (!m_changed)
        return;
    if (isWriteProtected(m_fileName))
        throw TProjectError(
            QStringLiteral("Cannot create file %1: Permission denied").arg(m_fileName));

    // Our own writer rather than a buffered one: a buffered file takes a
    // write that fills the disk and only tells at the end, or not at all.
    TFileReplacer file(m_fileName);
    file.write(toBytes());
    file.commit();
    // Cleared only after the commit: if writing or committing throws, the flag stays set and the
    // next save tries again.
    m_changed = false;
}
