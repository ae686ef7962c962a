/*
 * Opens an archive by its trailer, the last bytes of the file, and checks each registry record
 * before an entry's data is used. The constructor runs in a fixed order: open and measure, read
 * the trailer, work out from it where the archive begins, then walk the registry. Later reads use
 * the positions and counts it left in the members and open the file afresh each time. Failures
 * that name the archive go through fail(), which puts the path in front of the message. Data is
 * checked against its CRC only when it is read.
 */
#include "archive/ArchiveReader.h"

#include "archive/ArchiveFormat.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

namespace parvell {

namespace {

using zlb::FormatError;

// Callers and switch cases below rely on this never returning: nothing after a call to it needs a
// return or a break.
[[noreturn]] void fail(const QString& path, const QString& what) {
    throw ArchiveError((path + QStringLiteral(": ") + what).toStdString());
}

// Covers 0x00 to 0x1f, 0x7f (delete) and the range 0x80 to 0x9f, so both blocks of control codes
// and not just the ASCII one.
bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// Counts from 1 for the reader of the message: index 0 named a.bmp gives: entry 1 ("a.bmp"). The
// name comes out of the archive, so it is escaped before it reaches a terminal or a dialog.
QString entryLabel(int index, const ArchiveEntryInfo& e) {
    return QStringLiteral("entry %1 (\"%2\")").arg(index + 1).arg(printableName(e.name));
}

// A pipe or device would block or never end; only plain files are read.
void openForReading(QFile& file, const QString& path) {
    QString why;
    // The refusals call fail() and so do not run on into the next case; only Failed leaves the
    // switch, because its message needs the system's reason.
    switch (zlb::openRegularFile(file, path, &why)) {
    case zlb::OpenOutcome::Opened:
        return;
    case zlb::OpenOutcome::Folder:
    case zlb::OpenOutcome::NotRegular:
        fail(path, QStringLiteral("is not a regular file"));
    case zlb::OpenOutcome::Failed:
        break;
    }
    fail(path, QStringLiteral("cannot be opened: ") + why);
}

} // namespace

// Replaces each control character by \x and at least two hex digits, so a tab becomes \x09 and a
// line feed \x0a. For display only: the result no longer matches the stored name and must not be
// used for look-ups.
QString printableName(const QString& name) {
    if (!hasControlCharacters(name))
        return name;
    QString text;
    text.reserve(name.size() + 16);
    for (const QChar c : name) {
        if (isControl(c.unicode()))
            text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text;
}

bool hasControlCharacters(const QString& name) {
    for (const QChar c : name)
        if (isControl(c.unicode()))
            return true;
    return false;
}

// The steps depend on each other's members: the trailer's position needs the file size, and the
// registry's position needs the trailer. Any failure throws, so an object exists only if its whole
// registry passed the checks. Without Keep the records are checked just the same but not stored,
// which leaves indexOf and the reads by index with nothing to find; forEachEntry still works.
ArchiveReader::ArchiveReader(const QString& path, Entries entries) : m_path(path) {
    QFile file;
    openArchiveFile(file);
    const TZLBTrailer trailer = readTrailer(file);
    locateArchive(trailer);
    readEntries(file, entries == Entries::Keep);
}

// Leaves m_fileSize set, at least one trailer long, so that readTrailer cannot compute a negative
// position. The separate test for existence only gives a missing file a plainer message.
void ArchiveReader::openArchiveFile(QFile& file) {
    if (!QFileInfo(m_path).exists())
        fail(m_path, QStringLiteral("cannot be opened: no such file"));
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
    // Only kept here; comparing it means reading the whole archive, which is left to
    // verifyArchiveCrc.
    m_crc = trailer.CRC;
    if (trailer.Count < 0)
        fail(m_path, QStringLiteral("the archive trailer gives a negative entry count (%1)")
                         .arg(trailer.Count));
    // The registry size counts only for a compressed registry; a raw one must give 0, which is
    // tested below.
    if (trailer.RegistryOffset < 0 || (trailer.RegistryCompressed != 0 && trailer.RegistrySize < 0))
        fail(m_path, QStringLiteral("the archive trailer gives a negative registry position"));
    // The writer knows only these two forms, and gives no size to a raw
    // registry; anything else is a changed trailer, however the rest reads.
    if (trailer.RegistryCompressed > 1)
        fail(m_path, QStringLiteral("the archive trailer gives an unknown registry form (%1)")
                         .arg(trailer.RegistryCompressed));
    if (trailer.RegistryCompressed == 0 && trailer.RegistrySize != 0)
        fail(m_path, QStringLiteral("the archive trailer gives a size (%1) to a raw registry")
                         .arg(trailer.RegistrySize));
    m_count = trailer.Count;
    m_registryCompressed = trailer.RegistryCompressed != 0;
    return trailer;
}

// The trailer rule: the archive starts where data area and registry,
// counted back from the trailer, begin.
void ArchiveReader::locateArchive(const TZLBTrailer& trailer) {
    // A raw registry's length follows from the count. The product is taken in 64 bits because more
    // than 4,036,623 records of 532 bytes would overflow a signed 32-bit number.
    const qint64 registryLength = trailer.RegistryCompressed != 0
                                      ? qint64(trailer.RegistrySize)
                                      : qint64(trailer.Count) * TZLBEntry::RecordSize;
    // For example, in a file of 10,000 bytes the trailer starts at 9,964. Two raw records take
    // 1,064 bytes; with a registry offset of 5,000 the archive starts at 3,900 and its registry at
    // 8,900. A result above 0 is valid: other bytes may stand before the archive, and the
    // trailer's offsets do not count them.
    m_archiveOffset = m_trailerPos - registryLength - trailer.RegistryOffset;
    if (m_archiveOffset < 0)
        fail(m_path, QStringLiteral("the archive trailer points before the start of the file; "
                                    "this is not an archive or it is damaged"));
    m_dataAreaSize = trailer.RegistryOffset;
    m_registryPos = m_archiveOffset + trailer.RegistryOffset;
}

void ArchiveReader::readEntries(QFile& file, bool keep) {
    if (keep) {
        // The count is only a claim: the lists grow with the records that
        // are really there.
        visitRegistry(file, [this](int, const TZLBEntry& r, const ArchiveEntryInfo& e) {
            // Both lists grow together, so a position found in m_keys is also the entry's index in
            // m_entries.
            m_entries.append(e);
            m_keys.append(zlb::asciiLower(r.FileName));
        });
    } else {
        // An empty visitor still has every record decoded and checked.
        visitRegistry(file, {});
    }
}

// Each record passes checkedEntry before the visitor sees it, so no visitor has to test sizes or
// offsets again. Errors in the registry's own bytes are reworded here with the count the trailer
// claims.
void ArchiveReader::visitRegistry(QFile& file, const RecordVisitor& visit) const {
    try {
        zlb::forEachRegistryRecord(file, m_registryPos, m_trailerPos, m_count, m_registryCompressed,
                                   [&](qint32 index, const char* bytes) {
                                       const TZLBEntry r = TZLBEntry::fromBytes(bytes);
                                       const ArchiveEntryInfo e = checkedEntry(index, r);
                                       if (visit)
                                           visit(index, r, e);
                                   });
    } catch (const FormatError& e) {
        fail(m_path, QStringLiteral("the archive registry cannot be read: %1 "
                                    "(the trailer gives %2 entries)")
                         .arg(QString::fromStdString(e.what()))
                         .arg(m_count));
    }
}

// Reads the registry again from disk instead of using the stored entries, so memory stays small
// for any count. When a later record proves bad, the visitor has already been given the ones
// before it.
void ArchiveReader::forEachEntry(
    const std::function<void(int index, const ArchiveEntryInfo&)>& visit) const {
    QFile file;
    openForReading(file, m_path);
    // The positions worked out by the constructor hold only for a file of the same length.
    if (file.size() != m_fileSize)
        fail(m_path, QStringLiteral("the file changed while it was read"));
    visitRegistry(file,
                  [&](int index, const TZLBEntry&, const ArchiveEntryInfo& e) { visit(index, e); });
}

ArchiveEntryInfo ArchiveReader::checkedEntry(int index, const TZLBEntry& r) const {
    // Names are decoded only here, record by record.
    ArchiveEntryInfo info;
    // The name is filled in before any check, since the error messages quote it.
    info.name = r.name();
    info.path = r.path();
    // Only the value 1 means raw; any other value is read as a zlib stream.
    info.compressed = r.StoredRaw != 1;
    info.crc = r.CRC;
    if (r.FileSize < 0 || r.StoredSize < 0 || r.DataOffset < 0)
        fail(m_path, entryLabel(index, info) + QStringLiteral(" has a negative size or offset"));
    // Added in 64 bits, as two large 32-bit values would otherwise wrap round and pass. An entry
    // may end exactly where the registry begins.
    if (qint64(r.DataOffset) + r.StoredSize > m_dataAreaSize)
        fail(m_path, entryLabel(index, info) + QStringLiteral(" lies outside the data area"));
    if (!info.compressed && r.StoredSize != r.FileSize)
        fail(m_path, entryLabel(index, info) +
                         QStringLiteral(" is stored raw but its two sizes differ (%1, %2)")
                             .arg(r.FileSize)
                             .arg(r.StoredSize));
    // Neither value is negative by now, so the conversion to unsigned keeps it unchanged.
    info.size = static_cast<quint32>(r.FileSize);
    info.storedSize = static_cast<quint32>(r.StoredSize);
    // From here on the offset counts from the start of the file, not of the archive, and can be
    // used to seek directly.
    info.offset = m_archiveOffset + r.DataOffset;
    return info;
}

// Ignores the case of ASCII letters only and compares encoded bytes, as the keys were made from
// the raw names. Gives -1 when there is no match and the first entry when several share a name.
int ArchiveReader::indexOf(const QString& name) const {
    const QByteArray key = zlb::asciiLower(QFile::encodeName(name));
    return m_keys.indexOf(key);
}

void ArchiveReader::readEntryTo(int index, QIODevice& out) const {
    if (index < 0 || index >= m_entries.size())
        fail(m_path, QStringLiteral("there is no entry %1").arg(index + 1));
    readEntryTo(index, m_entries[index], out);
}

// Passes the data on piece by piece while summing its CRC, which can be compared only at the end.
// When this throws, `out` may already hold part or all of the damaged data, and the caller has to
// discard it.
void ArchiveReader::readEntryTo(int index, const ArchiveEntryInfo& e, QIODevice& out) const {
    uLong crc = crc32(0L, Z_NULL, 0);
    auto sink = [&](const char* data, qint64 size) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size));
        if (out.write(data, size) != size)
            fail(m_path, entryLabel(index, e) + QStringLiteral(": cannot be written out: ") +
                             out.errorString());
    };
    // An empty raw entry has nothing to read, and no zlib stream is shorter
    // than its 2-byte header and 4-byte check value: an archive of a great
    // many such records is checked without opening the file for each.
    if (e.compressed && e.storedSize < 6)
        fail(m_path,
             entryLabel(index, e) + QStringLiteral(" is damaged: the compressed data ends early"));
    if (e.compressed || e.size > 0) {
        QFile file;
        openForReading(file, m_path);
        try {
            const qint64 end = e.offset + e.storedSize;
            if (e.compressed) {
                // The stream must give exactly the stated size and end exactly at `end`; a shorter
                // or longer one counts as damage.
                zlb::inflateDevice(file, e.offset, end, e.size, sink);
            } else {
                if (!file.seek(e.offset))
                    throw FormatError("cannot seek to its data");
                QByteArray buffer(zlb::BlockSize, Qt::Uninitialized);
                qint64 left = e.size;
                while (left > 0) {
                    // An entry of 100,000 bytes is read as 65,536 and then 34,464.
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
    }
    // For an empty raw entry the sum is still its starting value 0, so its record must give 0 too.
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
        // An implausible size is not refused here; it only loses the reservation, and the buffer
        // grows with what really arrives.
        if (qint64(e.size) <= qint64(e.storedSize) * zlb::MaxInflateRatio + 64)
            bytes.reserve(e.size);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A bad index, skipped above, is reported by this call. If it throws, the partly filled bytes
    // are dropped with it.
    readEntryTo(index, buffer);
    return bytes;
}

// Testing the stated size beforehand is enough, because the read never delivers more than that. A
// size equal to maxSize is accepted.
QByteArray ArchiveReader::readEntry(int index, qint64 maxSize) const {
    if (index >= 0 && index < m_entries.size() && qint64(m_entries[index].size) > maxSize)
        fail(m_path, entryLabel(index, m_entries[index]) +
                         QStringLiteral(" is %1 bytes long; more than %2 bytes are not read")
                             .arg(m_entries[index].size)
                             .arg(maxSize));
    return readEntry(index);
}

// Covers data area and registry, from the archive's start up to the trailer; bytes before the
// archive and the trailer itself are not part of the sum. It needs no stored entries.
void ArchiveReader::verifyArchiveCrc() const {
    QFile file;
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
