/*
 * Makes the byte patterns and archives the tests use, and takes archives apart again. packFiles
 * goes through TZLBArchive, while handMadeArchive lays the bytes out itself: data area, registry
 * of 532-byte records, 36-byte trailer. readRaw goes the other way, from the trailer to the
 * registry to the records, and unpacks with plain zlib calls. Whoever changes bytes before the
 * trailer with poke32 or by hand calls fixCrc afterwards if the archive CRC is to fit again.
 */
#include "ArchiveFixtures.h"

#include "support/Sandbox.h"

#include <QDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

namespace parvell::test {

// The same size and seed give the same bytes on each call, so a test can call this again to get
// the expected content instead of keeping a copy.
QByteArray randomBytes(qint64 size, quint32 seed) {
    std::mt19937 gen(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = static_cast<char>(gen() & 0xff);
    return bytes;
}

QByteArray textBytes(qint64 size) {
    const QByteArray line = "The quick brown fox jumps over the lazy dog 0123456789.\n";
    QByteArray bytes;
    bytes.reserve(size);
    while (bytes.size() < size)
        bytes.append(line);
    bytes.truncate(size);
    return bytes;
}

quint32 zlibCrc(const QByteArray& bytes) {
    return static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

QByteArray zlibCompress(const QByteArray& bytes, int level) {
    // `size` goes in as the room available and comes back as the length used, hence the truncate
    // below. compressBound covers the worst case, so random input that grows still fits.
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(bytes.constData()), uLong(bytes.size()),
                        level),
              Z_OK);
    out.truncate(qsizetype(size));
    return out;
}

QByteArray zlibUncompress(const QByteArray& stream, qint64 expected) {
    // The spare byte exposes a stream that is too long: one byte over comes back as expected + 1
    // bytes, and anything longer fails and gives the marker text.
    QByteArray out(expected + 1, Qt::Uninitialized);
    uLongf size = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(stream.constData()),
                   uLong(stream.size())) != Z_OK)
        return QByteArray("<not a zlib stream>");
    out.truncate(qsizetype(size));
    return out;
}

// The callbacks hold `this`, so the Events object must stay alive and in place for as long as the
// archive may call them.
void Events::attach(TZLBArchive& archive) {
    archive.OnProgress = [this](const QString& msg, int pct) { progress.append({msg, pct}); };
    archive.OnErrorLogged = [this](const QString& msg) { errors.append(msg); };
    archive.OnArchiveOpened = [this] { ++opened; };
}

void packFiles(const QString& archivePath, QStringList files, TFileCompressionLevel level,
               Events* events) {
    TZLBArchive archive;
    archive.CompressionLevel = level;
    // Attached before CreateArchive so that reports from the opening step are caught too.
    if (events)
        events->attach(archive);
    archive.CreateArchive(archivePath);
    archive.AddFiles(files);
    archive.CloseArchive();
}

RawArchive readRaw(const QString& path) {
    RawArchive raw;
    raw.bytes = readFile(path);
    if (raw.bytes.size() < TZLBTrailer::Size) {
        ADD_FAILURE() << "no trailer in " << path.toStdString();
        return raw;
    }
    raw.trailer = TZLBTrailer::fromBytes(raw.bytes.constData() + raw.bytes.size() - 36);
    // Taken as a position in the file, so this suits a bare archive and not one behind an engine's
    // bytes.
    const qint64 regStart = raw.trailer.RegistryOffset;
    raw.registryStream = raw.bytes.mid(regStart, raw.bytes.size() - 36 - regStart);
    const QByteArray records =
        raw.trailer.RegistryCompressed
            ? zlibUncompress(raw.registryStream, qint64(raw.trailer.Count) * 532)
            : raw.registryStream;
    // A registry of any other length, the 19-byte marker from zlibUncompress included, leaves
    // `records` empty.
    if (records.size() == qint64(raw.trailer.Count) * 532)
        for (int i = 0; i < raw.trailer.Count; ++i)
            raw.records.append(TZLBEntry::fromBytes(records.constData() + i * 532));
    return raw;
}

// Four bytes must already exist from `at` on; the array is not grown.
void poke32(QByteArray& bytes, qint64 at, quint32 value) {
    qToLittleEndian(value, bytes.data() + at);
}

void fixCrc(QByteArray& bytes, qint64 start) {
    // The CRC sits in the trailer's first four bytes and covers what lies before the trailer, so
    // the trailer's own fields stay outside it.
    const qint64 end = bytes.size() - 36;
    poke32(bytes, end, zlibCrc(bytes.mid(start, end - start)));
}

QByteArray handMadeArchive(const QList<QPair<QByteArray, QByteArray>>& entries,
                           bool compressRegistry) {
    QByteArray data;
    QByteArray records;
    for (const auto& [name, content] : entries) {
        QByteArray rec(532, '\0');
        // One byte holds the name's length, so names must stay within 255 bytes.
        rec[0] = char(name.size());
        rec.replace(1, name.size(), name);
        poke32(rec, 512, quint32(content.size()));
        poke32(rec, 516, quint32(content.size()));
        // Read before the content is appended, so it is where this entry starts: "good" and "bad!"
        // get 0 and 4.
        poke32(rec, 520, quint32(data.size()));
        poke32(rec, 524, zlibCrc(content));
        rec[528] = 1;
        records.append(rec);
        data.append(content);
    }
    const QByteArray registry = compressRegistry ? zlibCompress(records, 9) : records;
    // Bytes 0 to 3 stay zero until fixCrc fills them, once the whole archive is joined.
    QByteArray trailer(36, '\0');
    poke32(trailer, 4, quint32(entries.size()));
    poke32(trailer, 8, 1);
    poke32(trailer, 12, compressRegistry ? quint32(registry.size()) : 0);
    poke32(trailer, 16, quint32(data.size()));
    trailer[20] = compressRegistry ? 1 : 0;
    QByteArray archive = data + registry + trailer;
    fixCrc(archive);
    return archive;
}

QStringList leftoverTempFiles() {
    return QDir(QDir::tempPath()).entryList({QStringLiteral("ZLB*")}, QDir::Files | QDir::Hidden);
}

} // namespace parvell::test
