#pragma once

#include "archive/ZLIBArchive.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace parvell::test {

// Bytes that deflate cannot shrink.
QByteArray randomBytes(qint64 size, quint32 seed = 1);
// Bytes that deflate shrinks a lot.
QByteArray textBytes(qint64 size);

// zlib's own answers, to check our bytes against.
quint32 zlibCrc(const QByteArray& bytes);
QByteArray zlibCompress(const QByteArray& bytes, int level);
QByteArray zlibUncompress(const QByteArray& stream, qint64 expected);

// What a TZLBArchive run reported.
struct Events {
    QList<QPair<QString, int>> progress;
    QStringList errors;
    int opened = 0;
    void attach(TZLBArchive& archive);
};

// Packs `files` into a new archive at `archivePath` the way a build does.
void packFiles(const QString& archivePath, QStringList files,
               TFileCompressionLevel level = TFileCompressionLevel::fcMaximum,
               Events* events = nullptr);

// The parts of an archive file, read with no help from the code under test.
struct RawArchive {
    QByteArray bytes;
    TZLBTrailer trailer;
    QByteArray registryStream; // the bytes between data area and trailer
    QList<TZLBEntry> records;  // empty unless the registry could be read
};
RawArchive readRaw(const QString& path);

// Writes an archive by hand: every entry raw, registry raw or compressed.
// Lets tests make archives the component would never write.
QByteArray handMadeArchive(const QList<QPair<QByteArray, QByteArray>>& entries,
                           bool compressRegistry = true);

// Puts a little-endian 32-bit value into `bytes` at `at`.
void poke32(QByteArray& bytes, qint64 at, quint32 value);

// Recomputes the trailer CRC of an archive held in `bytes` (from `start`).
void fixCrc(QByteArray& bytes, qint64 start = 0);

// Paths of files with the temporary-file prefix left in the temp folder.
QStringList leftoverTempFiles();

} // namespace parvell::test
