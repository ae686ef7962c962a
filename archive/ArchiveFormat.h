#pragma once

// The Qt face of the archive layout and the low-level pieces the writer
// (TZLBArchive) rests on. The layout itself and every reading step live in
// the engine core (showcore/), so that the bytes are parsed in exactly one
// place; the reading helpers here hand a Qt device to them.

#include "showcore/ArchiveLayout.h"
#include "showcore/ArchiveStream.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <stdexcept>

class QFile;
class QIODevice;

// One registry record: 532 bytes on disk, little-endian whatever the host.
struct TZLBEntry {
    static constexpr int RecordSize = parvell::show::ZlbRecord::Size;
    static constexpr int MaxNameBytes = parvell::show::ZlbRecord::MaxNameBytes;

    QByteArray FileName; // raw 8-bit bytes, at most 255
    QByteArray FilePath; // raw 8-bit bytes, at most 255; empty unless paths are saved
    qint32 FileSize = 0;
    qint32 StoredSize = 0;
    qint32 DataOffset = 0;
    quint32 CRC = 0;
    quint8 StoredRaw = 0;
    quint8 Level = 0;

    // The name and directory decoded the way this system decodes file names.
    QString name() const;
    QString path() const;

    QByteArray toBytes() const;
    // `bytes` must hold at least RecordSize bytes.
    static TZLBEntry fromBytes(const char* bytes);
};

// The last 36 bytes of every archive.
struct TZLBTrailer {
    static constexpr int Size = parvell::show::ZlbTrailer::Size;

    quint32 CRC = 0;
    qint32 Count = 0;
    qint32 Tag = 0;
    qint32 RegistrySize = 0;
    qint32 RegistryOffset = 0;
    quint8 RegistryCompressed = 0;

    QByteArray toBytes() const;
    static TZLBTrailer fromBytes(const char* bytes); // at least Size bytes
};

namespace parvell::zlb {

// Every stored file and the archive as a whole stay below 2 GiB, because
// sizes and offsets are signed 32-bit fields.
constexpr qint64 MaxArchiveSize = parvell::show::kMaxArchiveSize;

// The compressor writes and reports its output in blocks of this size.
constexpr int BlockSize = 65536;

// Deflate never expands data by more than this factor the other way round,
// which bounds how much a stream of a known length can honestly inflate to.
constexpr qint64 MaxInflateRatio = parvell::show::kMaxInflateRatio;

// Thrown by the helpers below; callers turn it into their own message.
using FormatError = parvell::show::FormatError;

// Cuts raw name bytes to the record's 255-byte limit without splitting a
// UTF-8 sequence, so a cut name still decodes cleanly.
QByteArray cutName(const QByteArray& bytes);

// The directory part of a path (up to and including the last "/") and the
// name part (the rest).
QString directoryPart(const QString& path);
QString namePart(const QString& path);

// Lowers only the 26 ASCII letters, as archive look-ups require.
QByteArray asciiLower(QByteArray bytes);

// CRC-32 of the device's bytes in [from, to), read `piece` bytes at a time.
// The device's position is restored. Throws FormatError on a short read.
quint32 crcOfRange(QIODevice& dev, qint64 from, qint64 to, int piece = 10240);

// Half-to-even rounding of part / whole * 100; 0 when whole is 0.
int percentage(qint64 part, qint64 whole);

// Deflates `length` bytes read from `in` into a zlib stream appended to
// `out` at `level` (zlib's numbering). `onBlock` (may be empty) is called
// after each full block of compressed output is written, with the number of
// input bytes consumed so far; finishing the stream reports nothing.
// Returns the length of the stream. Throws FormatError on any failure.
qint64 deflateDevice(QIODevice& in, qint64 length, QIODevice& out, int level,
                     const std::function<void(qint64 consumed)>& onBlock);

// Inflates the zlib stream that lies within [from, to) of `in`, producing
// exactly `expected` bytes, which are passed to `sink` in pieces of at most
// `piece` bytes. Throws FormatError when the stream is damaged, ends early,
// runs past `to`, holds more than `expected` bytes or ends before `to`
// (unless `mayHoldMore`: then it stops after the first `expected` bytes, as
// the archive component reads its registry). Never produces more than one
// byte beyond `expected`, and never hands that byte on.
void inflateDevice(QIODevice& in, qint64 from, qint64 to, qint64 expected,
                   const std::function<void(const char* data, qint64 size)>& sink,
                   int piece = 65536, bool mayHoldMore = false);

// Passes the `count` registry records that lie exactly in [from, to) of `in`
// to `onRecord` one by one as they are inflated (or read, unless
// `compressed`), so memory does not grow with the count. The records must
// fill the range exactly: a stream that ends early or runs on, or bytes
// before `to` that belong to no record, throw FormatError. Records already
// handed on before such an error stay handed on.
void forEachRegistryRecord(QIODevice& in, qint64 from, qint64 to, qint32 count, bool compressed,
                           const std::function<void(qint32 index, const char* record)>& onRecord);

// Opens `path` for reading only when it is a regular file. The type is
// taken from the opened descriptor and the open itself does not wait, so a
// pipe or device put in the file's place can never block the reader.
// `why` (may be null) gets the system's reason when the open fails.
enum class OpenOutcome { Opened, Folder, NotRegular, Failed };
OpenOutcome openRegularFile(QFile& file, const QString& path, QString* why);

// Reads `count` registry records that start at `from` (a position in `in`)
// and end no later than `to`: inflated when `compressed`, else as they are.
// `onPiece` (may be empty) is told the bytes obtained after each 4,096-byte
// piece of an inflated registry. Throws FormatError when they cannot all be
// obtained; bytes of the stream beyond them are not looked at. The count is checked against what
// the bytes can hold before any memory is set aside for it.
QByteArray readRegistryBytes(QIODevice& in, qint64 from, qint64 to, qint32 count, bool compressed,
                             const std::function<void(qint64 got)>& onPiece);

} // namespace parvell::zlb
