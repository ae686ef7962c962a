#include "project/IniFile.h"

#include "project/ProjectError.h"
#include "project/uFileUtils.h"

#include "archive/ArchiveFormat.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {

const char kCtrlZ = 26;

QString foldKey(const QByteArray& text) {
    return QString::fromUtf8(text).toCaseFolded();
}

QString foldKey(const QString& text) {
    return text.toCaseFolded();
}

// Whether the file may be replaced. A file whose write bits are all off
// counts as write-protected even for the superuser, as users expect of a
// file they protected on purpose.
bool isWriteProtected(const QString& fileName) {
    const QFileInfo info(fileName);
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
    if (file.error() != QFileDevice::NoError)
        throw TProjectError(
            QStringLiteral("Cannot read file %1: %2").arg(fileName, file.errorString()));
    if (bytes.size() > kMaxFileBytes)
        throw tooLarge(fileName, bytes.size());
    ini.parse(bytes);
    return ini;
}

TIniFile TIniFile::fromBytes(const QByteArray& bytes) {
    TIniFile ini;
    ini.parse(bytes);
    return ini;
}

void TIniFile::parse(const QByteArray& all) {
    qsizetype end = all.indexOf(kCtrlZ);
    if (end < 0)
        end = all.size();

    Section* current = nullptr;
    qsizetype pos = 0;
    while (pos < end) {
        qsizetype stop = pos;
        while (stop < end && all.at(stop) != '\r' && all.at(stop) != '\n')
            ++stop;
        QByteArray line = all.mid(pos, std::min<qsizetype>(stop - pos, kMaxLineBytes));
        pos = stop;
        if (pos < end && all.at(pos) == '\r') {
            ++pos;
            if (pos < end && all.at(pos) == '\n')
                ++pos;
        } else if (pos < end) {
            ++pos; // a line feed on its own
        }

        if (line.isEmpty())
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const QByteArray name = line.mid(1, line.size() - 2);
            const QString folded = foldKey(name);
            if (m_sectionIndex.contains(folded)) {
                current = nullptr; // a repeated section is dropped with its lines
            } else {
                m_sectionIndex.insert(folded, m_sections.size());
                m_sections.append(Section{name, {}, {}});
                current = &m_sections.last();
            }
            continue;
        }
        if (current)
            addLine(*current, line);
    }
}

void TIniFile::addLine(Section& section, const QByteArray& line) {
    const qsizetype eq = line.indexOf('=');
    if (eq >= 0) {
        const QString key = foldKey(line.left(eq));
        if (!section.keys.contains(key))
            section.keys.insert(key, section.lines.size());
    }
    section.lines.append(line);
}

TIniFile::Section* TIniFile::findSection(const QString& name) {
    const auto it = m_sectionIndex.constFind(foldKey(name));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[*it];
}

const TIniFile::Section* TIniFile::findSection(const QString& name) const {
    const auto it = m_sectionIndex.constFind(foldKey(name));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections.at(*it);
}

const QByteArray* TIniFile::findValue(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    const auto it = s->keys.constFind(foldKey(key));
    if (it == s->keys.constEnd())
        return nullptr;
    return &s->lines.at(*it);
}

qsizetype TIniFile::sectionLineCount(const QString& section) const {
    const Section* s = findSection(section);
    return s ? s->lines.size() : 0;
}

bool TIniFile::hasKey(const QString& section, const QString& key) const {
    return findValue(section, key) != nullptr;
}

QString TIniFile::readString(const QString& section, const QString& key,
                             const QString& defaultValue) const {
    const QByteArray* line = findValue(section, key);
    if (!line)
        return defaultValue;
    return QString::fromUtf8(line->mid(line->indexOf('=') + 1));
}

qint32 TIniFile::readInteger(const QString& section, const QString& key,
                             qint32 defaultValue) const {
    const QByteArray* line = findValue(section, key);
    if (!line)
        return defaultValue;
    return parseInteger(line->mid(line->indexOf('=') + 1), defaultValue);
}

bool TIniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

qint32 TIniFile::parseInteger(const QByteArray& text, qint32 defaultValue) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == '+' || text.at(i) == '-')) {
        negative = text.at(i) == '-';
        ++i;
    }

    bool hex = false;
    if (i < n && text.at(i) == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && text.at(i) == '0' && (text.at(i + 1) == 'x' || text.at(i + 1) == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == n)
        return defaultValue; // no digits at all

    quint64 value = 0;
    for (; i < n; ++i) {
        const char c = text.at(i);
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return defaultValue; // trailing text of any kind
        value = value * (hex ? 16 : 10) + quint64(digit);
        // Hexadecimal is a 32-bit pattern; decimal must fit a signed 32-bit
        // value once the sign is applied.
        if (hex && value > 0xFFFFFFFFull)
            return defaultValue;
        if (!hex && value > 2147483648ull)
            return defaultValue;
    }

    if (hex) {
        const quint32 pattern = quint32(value);
        return qint32(negative ? 0u - pattern : pattern);
    }
    if (negative)
        return value == 2147483648ull ? std::numeric_limits<qint32>::min() : -qint32(value);
    if (value > 2147483647ull)
        return defaultValue;
    return qint32(value);
}

void TIniFile::writeString(const QString& section, const QString& key, const QString& value) {
    const QByteArray line = key.toUtf8() + '=' + value.toUtf8();
    const QString where = m_fileName.isEmpty() ? QStringLiteral("the project file") : m_fileName;
    if (line.size() > kMaxLineBytes)
        throw TProjectError(
            QStringLiteral("Cannot save %1: the value of \"%2\" in [%3] is too long "
                           "(a line holds at most %4 bytes): %5")
                .arg(where, key, section, QString::number(kMaxLineBytes), value));
    if (line.contains('\r') || line.contains('\n') || line.contains(kCtrlZ))
        throw TProjectError(
            QStringLiteral("Cannot save %1: the value of \"%2\" in [%3] holds a line break: %4")
                .arg(where, key, section, value));

    Section* s = findSection(section);
    if (!s) {
        m_sectionIndex.insert(foldKey(section), m_sections.size());
        m_sections.append(Section{section.toUtf8(), {}, {}});
        s = &m_sections.last();
    }
    const auto it = s->keys.constFind(foldKey(key));
    if (it == s->keys.constEnd()) {
        addLine(*s, line);
        m_changed = true;
    } else if (s->lines.at(*it) != line) {
        s->lines[*it] = line;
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
    for (const Section& s : m_sections) {
        if (s.lines.isEmpty())
            continue;
        out += '[' + s.name + "]\r\n";
        for (const QByteArray& line : s.lines)
            out += line + "\r\n";
        out += "\r\n";
    }
    return out;
}

void TIniFile::save() {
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
    m_changed = false;
}
