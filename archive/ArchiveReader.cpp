#include "archive/ArchiveReader.h"

#include "archive/ArchiveFormat.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

namespace parvell {

namespace {

using zlb::FormatError;

[[noreturn]] void fail(const QString& path, const QString& what) {
    throw ArchiveError((path + QStringLiteral(": ") + what).toStdString());
}

QString entryLabel(int index, const ArchiveEntryInfo& e) {
    return QStringLiteral("entry %1 (\"%2\")").arg(index + 1).arg(e.name);
}

void openForReading(QFile& file, const QString& path) {
    if (!file.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("cannot be opened: ") + file.errorString());
}

} // namespace

ArchiveReader::ArchiveReader(const QString& path) : m_path(path) {
    QFile file(path);
    openArchiveFile(file);
    const TZLBTrailer trailer = readTrailer(file);
    locateArchive(trailer);
    readEntries(file, trailer);
}

// A pipe or device would block or never end; only plain files are read.
void ArchiveReader::openArchiveFile(QFile& file) {
    const QFileInfo info(m_path);
    if (!info.exists())
        fail(m_path, QStringLiteral("cannot be opened: no such file"));
    if (!info.isFile())
        fail(m_path, QStringLiteral("is not a regular file"));
    openForReading(file, m_path);
    m_fileSize = file.size();
    if (m_fileSize < TZLBTrailer::Size)
        fail(m_path,
             QStringLiteral("the file is too short to hold an archive (%1 bytes)").arg(m_fileSize));
}

TZLBTrailer ArchiveReader::readTrailer(QFile& file) {
    m_trailerPos = m_fileSize - TZLBTrailer::Size;
    if (!file.seek(m_trailerPos))
        fail(m_path, QStringLiteral("cannot read the archive trailer"));
    const QByteArray trailerBytes = file.read(TZLBTrailer::Size);
    if (trailerBytes.size() != TZLBTrailer::Size)
        fail(m_path, QStringLiteral("cannot read the archive trailer"));
    const TZLBTrailer trailer = TZLBTrailer::fromBytes(trailerBytes.constData());
    m_crc = trailer.CRC;
    if (trailer.Count < 0)
        fail(m_path, QStringLiteral("the archive trailer gives a negative entry count (%1)")
                         .arg(trailer.Count));
    if (trailer.RegistryOffset < 0 || (trailer.RegistryCompressed != 0 && trailer.RegistrySize < 0))
        fail(m_path, QStringLiteral("the archive trailer gives a negative registry position"));
    return trailer;
}

// The trailer rule: the archive starts where data area and registry,
// counted back from the trailer, begin.
void ArchiveReader::locateArchive(const TZLBTrailer& trailer) {
    const qint64 registryLength = trailer.RegistryCompressed != 0
                                      ? qint64(trailer.RegistrySize)
                                      : qint64(trailer.Count) * TZLBEntry::RecordSize;
    m_archiveOffset = m_trailerPos - registryLength - trailer.RegistryOffset;
    if (m_archiveOffset < 0)
        fail(m_path, QStringLiteral("the archive trailer points before the start of the file; "
                                    "this is not an archive or it is damaged"));
    m_dataAreaSize = trailer.RegistryOffset;
}

void ArchiveReader::readEntries(QFile& file, const TZLBTrailer& trailer) {
    QByteArray registry;
    try {
        const qint64 registryPos = m_archiveOffset + trailer.RegistryOffset;
        registry = zlb::readRegistryBytes(file, registryPos, m_trailerPos, trailer.Count,
                                          trailer.RegistryCompressed != 0, {});
    } catch (const FormatError& e) {
        fail(m_path, QStringLiteral("the archive registry cannot be read: %1")
                         .arg(QString::fromStdString(e.what())));
    }
    m_entries.reserve(trailer.Count);
    for (int i = 0; i < trailer.Count; ++i) {
        const TZLBEntry r =
            TZLBEntry::fromBytes(registry.constData() + qint64(i) * TZLBEntry::RecordSize);
        m_entries.append(checkedEntry(i, r));
        m_keys.append(zlb::asciiLower(r.FileName));
    }
}

ArchiveEntryInfo ArchiveReader::checkedEntry(int index, const TZLBEntry& r) const {
    ArchiveEntryInfo info;
    info.name = r.name();
    info.path = r.path();
    info.compressed = r.StoredRaw != 1;
    info.crc = r.CRC;
    if (r.FileSize < 0 || r.StoredSize < 0 || r.DataOffset < 0)
        fail(m_path, entryLabel(index, info) + QStringLiteral(" has a negative size or offset"));
    if (qint64(r.DataOffset) + r.StoredSize > m_dataAreaSize)
        fail(m_path, entryLabel(index, info) + QStringLiteral(" lies outside the data area"));
    if (!info.compressed && r.StoredSize != r.FileSize)
        fail(m_path, entryLabel(index, info) +
                         QStringLiteral(" is stored raw but its two sizes differ (%1, %2)")
                             .arg(r.FileSize)
                             .arg(r.StoredSize));
    info.size = static_cast<quint32>(r.FileSize);
    info.storedSize = static_cast<quint32>(r.StoredSize);
    info.offset = m_archiveOffset + r.DataOffset;
    return info;
}

int ArchiveReader::indexOf(const QString& name) const {
    const QByteArray key = zlb::asciiLower(QFile::encodeName(name));
    return m_keys.indexOf(key);
}

void ArchiveReader::readEntryTo(int index, QIODevice& out) const {
    if (index < 0 || index >= m_entries.size())
        fail(m_path, QStringLiteral("there is no entry %1").arg(index + 1));
    const ArchiveEntryInfo& e = m_entries[index];
    QFile file(m_path);
    openForReading(file, m_path);

    uLong crc = crc32(0L, Z_NULL, 0);
    auto sink = [&](const char* data, qint64 size) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size));
        if (out.write(data, size) != size)
            fail(m_path, entryLabel(index, e) + QStringLiteral(": cannot be written out: ") +
                             out.errorString());
    };
    try {
        const qint64 end = e.offset + e.storedSize;
        if (e.compressed) {
            zlb::inflateDevice(file, e.offset, end, e.size, sink);
        } else {
            if (!file.seek(e.offset))
                throw FormatError("cannot seek to its data");
            QByteArray buffer(zlb::BlockSize, Qt::Uninitialized);
            qint64 left = e.size;
            while (left > 0) {
                const qint64 want = std::min<qint64>(left, buffer.size());
                if (file.read(buffer.data(), want) != want)
                    throw FormatError("the file ends inside its data");
                sink(buffer.constData(), want);
                left -= want;
            }
        }
    } catch (const FormatError& err) {
        fail(m_path, entryLabel(index, e) + QStringLiteral(" is damaged: ") +
                         QString::fromStdString(err.what()));
    }
    if (static_cast<quint32>(crc) != e.crc)
        fail(m_path, entryLabel(index, e) +
                         QStringLiteral(" is damaged: its CRC is %1, the registry says %2")
                             .arg(static_cast<quint32>(crc), 8, 16, QLatin1Char('0'))
                             .arg(e.crc, 8, 16, QLatin1Char('0')));
}

QByteArray ArchiveReader::readEntry(int index) const {
    QByteArray bytes;
    // Reserve only what the stored bytes can honestly inflate to; the
    // stated size alone comes from the file.
    if (index >= 0 && index < m_entries.size()) {
        const ArchiveEntryInfo& e = m_entries[index];
        if (qint64(e.size) <= qint64(e.storedSize) * zlb::MaxInflateRatio + 64)
            bytes.reserve(e.size);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    readEntryTo(index, buffer);
    return bytes;
}

void ArchiveReader::verifyArchiveCrc() const {
    QFile file(m_path);
    openForReading(file, m_path);
    quint32 crc = 0;
    try {
        crc = zlb::crcOfRange(file, m_archiveOffset, m_trailerPos, zlb::BlockSize);
    } catch (const FormatError& e) {
        fail(
            m_path,
            QStringLiteral("the archive cannot be read: %1").arg(QString::fromStdString(e.what())));
    }
    if (crc != m_crc)
        fail(m_path, QStringLiteral("the archive CRC is %1 but the trailer says %2; "
                                    "the archive is damaged")
                         .arg(crc, 8, 16, QLatin1Char('0'))
                         .arg(m_crc, 8, 16, QLatin1Char('0')));
}

} // namespace parvell
