/*
 * Takes a screensaver apart into engine bytes and stored entries, makes entries of zeros, and
 * writes such parts back as one file. Stored bytes are carried over without being unpacked, and
 * the size beside them is written as given, so an entry may claim another length than it holds.
 * The file written is the engine, the entries' data, the registry and the trailer, in that order.
 */
#include "cases/HostileShow.h"

#include <archive/ArchiveFormat.h>
#include <archive/ArchiveReaderQt.h>

#include <QFile>

#include <zlib.h>

#include <vector>

namespace parvell::test {

QList<CraftedEntry> storedEntries(const QString& screensaver, QByteArray* engine) {
    const ArchiveReader reader(screensaver);
    QFile file(screensaver);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    *engine = file.read(reader.archiveOffset());
    QList<CraftedEntry> entries;
    for (const ArchiveEntryInfo& info : reader.entries()) {
        CraftedEntry e;
        e.name = QFile::encodeName(info.name);
        e.size = info.size;
        e.crc = info.crc;
        e.compressed = info.compressed;
        file.seek(info.offset);
        e.stored = file.read(info.storedSize);
        entries << e;
    }
    return entries;
}

CraftedEntry zeroEntry(const QByteArray& name, qint64 length, qint64 statedSize) {
    CraftedEntry e;
    e.name = name;
    e.size = quint32(statedSize < 0 ? length : statedSize);
    z_stream zs{};
    deflateInit(&zs, Z_BEST_COMPRESSION);
    const std::vector<Bytef> zeros(1 << 20, 0);
    std::vector<Bytef> out(1 << 16);
    uLong crc = crc32(0L, Z_NULL, 0);
    // Feeds at most 1 MiB a round, so a long entry needs no buffer of its length: (128 << 20) + 1
    // zeros take 128 full rounds and one of a single byte. A length of 0 still goes round once, to
    // finish the stream.
    for (qint64 left = length;;) {
        const uInt piece = uInt(std::min<qint64>(left, qint64(zeros.size())));
        crc = crc32(crc, zeros.data(), piece);
        left -= piece;
        zs.next_in = const_cast<Bytef*>(zeros.data());
        zs.avail_in = piece;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int rc;
        // A full output buffer may mean more is waiting, and the last piece is done only at
        // Z_STREAM_END; leaving earlier would cut the stream short.
        do {
            zs.next_out = out.data();
            zs.avail_out = uInt(out.size());
            rc = deflate(&zs, flush);
            e.stored.append(reinterpret_cast<const char*>(out.data()),
                            qsizetype(out.size() - zs.avail_out));
        } while (zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        if (left == 0)
            break;
    }
    deflateEnd(&zs);
    e.crc = quint32(crc);
    return e;
}

bool writeCraftedScreensaver(const QString& path, const QByteArray& engine,
                             const QList<CraftedEntry>& entries) {
    QByteArray archive;
    QByteArray registry;
    for (const CraftedEntry& c : entries) {
        TZLBEntry r;
        r.FileName = c.name;
        r.FileSize = qint32(c.size);
        r.StoredSize = qint32(c.stored.size());
        // Counted from the archive's start and taken before the data is appended: stored sizes 100
        // and 50 give offsets 0 and 100, and a registry at 150.
        r.DataOffset = qint32(archive.size());
        r.CRC = c.crc;
        r.StoredRaw = c.compressed ? 0 : 1;
        r.Level = c.compressed ? 3 : 0;
        registry += r.toBytes();
        archive += c.stored;
    }
    TZLBTrailer trailer;
    trailer.RegistryOffset = qint32(archive.size());
    archive += registry;
    trailer.Count = qint32(entries.size());
    trailer.Tag = 1;
    // Covers the data and the registry, so both must be in place first; the engine and the trailer
    // stay outside it.
    trailer.CRC = quint32(
        crc32(0L, reinterpret_cast<const Bytef*>(archive.constData()), uInt(archive.size())));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ok = file.write(engine) == engine.size() && file.write(archive) == archive.size() &&
                    file.write(trailer.toBytes()) == TZLBTrailer::Size;
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    return ok;
}

} // namespace parvell::test
