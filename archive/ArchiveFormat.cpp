/*
 * Bridges Qt devices to the archive core and compresses data for the writer. For reading, a
 * QIODevice is wrapped in a DeviceSource and handed to the core, and byte strings that come back
 * are copied into QByteArray. Records and trailers pass through the core's structs in both
 * directions, so no field offset appears here. Compression is the exception: it drives zlib
 * directly. Compression and write failures are thrown as FormatError, while openRegularFile
 * reports failure through its result.
 */
#include "archive/ArchiveFormat.h"

#include "showcore/InputFile.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <cstdio>
#include <filesystem>

namespace {

// The core's reading steps, reading from a Qt device.
class DeviceSource : public parvell::show::ByteSource {
public:
    // Holds only a reference, so the device must outlive the source.
    explicit DeviceSource(QIODevice& dev) : m_dev(dev) {}
    bool seek(std::int64_t pos) override { return m_dev.seek(pos); }
    std::int64_t read(char* data, std::int64_t size) override { return m_dev.read(data, size); }

private:
    QIODevice& m_dev;
};

QByteArray bytesOf(const std::string& text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

std::string textOf(const QByteArray& bytes) {
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// Restores a device's position however the enclosing operation ends.
class PositionGuard {
public:
    // Takes the position at construction, so the guard must exist before the first seek or read.
    explicit PositionGuard(QIODevice& dev) : m_dev(dev), m_pos(dev.pos()) {}
    ~PositionGuard() { m_dev.seek(m_pos); }
    PositionGuard(const PositionGuard&) = delete;
    PositionGuard& operator=(const PositionGuard&) = delete;

private:
    QIODevice& m_dev;
    qint64 m_pos;
};

// `live` is set only after deflateInit2 succeeds, so deflateEnd runs on every later exit, throws
// included, and never on a stream that was not set up.
struct Deflater {
    z_stream zs{};
    bool live = false;
    ~Deflater() {
        if (live)
            deflateEnd(&zs);
    }
};

void writeAll(QIODevice& out, const char* data, qint64 size) {
    if (out.write(data, size) != size)
        throw parvell::zlb::FormatError("write failed: " + out.errorString().toStdString());
}

} // namespace

QString TZLBEntry::name() const {
    return QFile::decodeName(FileName);
}

QString TZLBEntry::path() const {
    return QFile::decodeName(FilePath);
}

// Cuts both names again, so an entry filled with an overlong name still fits its fixed-size
// record.
QByteArray TZLBEntry::toBytes() const {
    parvell::show::ZlbRecord r;
    r.fileName = textOf(parvell::zlb::cutName(FileName));
    r.filePath = textOf(parvell::zlb::cutName(FilePath));
    r.fileSize = FileSize;
    r.storedSize = StoredSize;
    r.dataOffset = DataOffset;
    r.crc = CRC;
    r.storedRaw = StoredRaw;
    r.level = Level;
    QByteArray bytes(RecordSize, '\0');
    r.toBytes(bytes.data());
    return bytes;
}

// The names are copied out, so the entry does not depend on the caller's buffer afterwards.
TZLBEntry TZLBEntry::fromBytes(const char* p) {
    const parvell::show::ZlbRecord r = parvell::show::ZlbRecord::fromBytes(p);
    TZLBEntry e;
    e.FileName = bytesOf(r.fileName);
    e.FilePath = bytesOf(r.filePath);
    e.FileSize = r.fileSize;
    e.StoredSize = r.storedSize;
    e.DataOffset = r.dataOffset;
    e.CRC = r.crc;
    e.StoredRaw = r.storedRaw;
    e.Level = r.level;
    return e;
}

QByteArray TZLBTrailer::toBytes() const {
    parvell::show::ZlbTrailer t;
    t.crc = CRC;
    t.count = Count;
    t.tag = Tag;
    t.registrySize = RegistrySize;
    t.registryOffset = RegistryOffset;
    t.registryCompressed = RegistryCompressed;
    QByteArray bytes(Size, '\0');
    t.toBytes(bytes.data());
    return bytes;
}

TZLBTrailer TZLBTrailer::fromBytes(const char* p) {
    const parvell::show::ZlbTrailer t = parvell::show::ZlbTrailer::fromBytes(p);
    TZLBTrailer r;
    r.CRC = t.crc;
    r.Count = t.count;
    r.Tag = t.tag;
    r.RegistrySize = t.registrySize;
    r.RegistryOffset = t.registryOffset;
    r.RegistryCompressed = t.registryCompressed;
    return r;
}

namespace parvell::zlb {

QByteArray cutName(const QByteArray& bytes) {
    if (bytes.size() <= TZLBEntry::MaxNameBytes)
        return bytes;
    // `end` indexes the first byte to be dropped. With a two-byte character at 254 and 255,
    // bytes[255] is a continuation byte, so `end` steps back to 254, where the lead byte stops it,
    // and 254 bytes are kept.
    int end = TZLBEntry::MaxNameBytes;
    // Step back over continuation bytes so the cut falls between characters.
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    return bytes.left(end);
}

// Without a "/" lastIndexOf gives -1, so the directory is empty and namePart returns the whole
// path; "a/b.jpg" splits into "a/" and "b.jpg".
QString directoryPart(const QString& path) {
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString namePart(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QByteArray asciiLower(QByteArray bytes) {
    return bytesOf(parvell::show::asciiLower(textOf(bytes)));
}

quint32 crcOfRange(QIODevice& dev, qint64 from, qint64 to, int piece) {
    PositionGuard guard(dev);
    DeviceSource source(dev);
    return parvell::show::crcOfRange(source, from, to, piece);
}

int percentage(qint64 part, qint64 whole) {
    if (whole <= 0)
        return 0;
    // nearbyint follows the default rounding mode: nearest, halves to even.
    return static_cast<int>(
        std::nearbyint(static_cast<double>(part) / static_cast<double>(whole) * 100.0));
}

qint64 deflateDevice(QIODevice& in, qint64 length, QIODevice& out, int level,
                     const std::function<void(qint64 consumed)>& onBlock) {
    Deflater d;
    // 15 window bits select the zlib wrapper, with its header and checksum, rather than raw
    // deflate or gzip.
    if (deflateInit2(&d.zs, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw FormatError("the compressor could not be set up");
    d.live = true;

    std::vector<char> input(BlockSize);
    std::vector<char> output(BlockSize);
    qint64 written = 0;
    qint64 left = length;
    d.zs.next_out = reinterpret_cast<Bytef*>(output.data());
    d.zs.avail_out = BlockSize;

    // Writes what the output buffer holds, full or partial, and empties it for zlib. An output of
    // 150,000 bytes leaves as two blocks of 65,536 and a last one of 18,928.
    auto flushBlock = [&](bool report) {
        const qint64 size = BlockSize - d.zs.avail_out;
        writeAll(out, output.data(), size);
        written += size;
        d.zs.next_out = reinterpret_cast<Bytef*>(output.data());
        d.zs.avail_out = BlockSize;
        if (report && onBlock)
            onBlock(static_cast<qint64>(d.zs.total_in));
    };

    while (left > 0) {
        const qint64 want = std::min<qint64>(left, BlockSize);
        // `length` is a promise by the caller, so a short read is an error and not an early end of
        // input.
        const qint64 got = in.read(input.data(), want);
        if (got != want)
            throw FormatError("read failed: " + in.errorString().toStdString());
        left -= got;
        d.zs.next_in = reinterpret_cast<Bytef*>(input.data());
        d.zs.avail_in = static_cast<uInt>(got);
        // zlib reads straight from `input`, so the buffer may be refilled only once avail_in is 0.
        // A full output buffer must be flushed before the next call, or deflate could make no
        // progress.
        while (d.zs.avail_in > 0) {
            if (deflate(&d.zs, Z_NO_FLUSH) == Z_STREAM_ERROR)
                throw FormatError("compression failed");
            if (d.zs.avail_out == 0)
                flushBlock(true);
        }
    }
    // Z_FINISH has to be repeated with fresh output space until Z_STREAM_END. A `length` of 0
    // comes straight here and still yields a valid, empty stream.
    for (;;) {
        const int rc = deflate(&d.zs, Z_FINISH);
        if (rc == Z_STREAM_ERROR)
            throw FormatError("compression failed");
        if (d.zs.avail_out == 0)
            flushBlock(false);
        if (rc == Z_STREAM_END)
            break;
    }
    // Skipped when the stream ended exactly on a block boundary, since the loop has already
    // flushed that block.
    if (d.zs.avail_out < static_cast<uInt>(BlockSize))
        flushBlock(false);
    return written;
}

// Takes no PositionGuard, unlike crcOfRange, so callers should not count on the device's position
// afterwards.
void inflateDevice(QIODevice& in, qint64 from, qint64 to, qint64 expected,
                   const std::function<void(const char*, qint64)>& sink, int piece,
                   bool mayHoldMore) {
    DeviceSource source(in);
    parvell::show::inflateRange(source, from, to, expected, sink, piece, mayHoldMore);
}

// Holds the whole registry in memory, briefly twice while it is copied; forEachRegistryRecord
// avoids that.
QByteArray readRegistryBytes(QIODevice& in, qint64 from, qint64 to, qint32 count, bool compressed,
                             const std::function<void(qint64 got)>& onPiece) {
    DeviceSource source(in);
    return bytesOf(parvell::show::readRegistryBytes(source, from, to, count, compressed, onPiece));
}

void forEachRegistryRecord(QIODevice& in, qint64 from, qint64 to, qint32 count, bool compressed,
                           const std::function<void(qint32 index, const char* record)>& onRecord) {
    DeviceSource source(in);
    parvell::show::forEachRegistryRecord(source, from, to, count, compressed, onRecord);
}

OpenOutcome openRegularFile(QFile& file, const QString& path, QString* why) {
    parvell::show::InputFile input;
    std::string reason;
#ifdef _WIN32
    const std::filesystem::path native(path.toStdWString());
#else
    const std::filesystem::path native(QFile::encodeName(path).toStdString());
#endif
    switch (input.open(native, &reason)) {
    case parvell::show::OpenOutcome::Opened:
        break;
    case parvell::show::OpenOutcome::Folder:
        return OpenOutcome::Folder;
    case parvell::show::OpenOutcome::NotRegular:
        return OpenOutcome::NotRegular;
    // This enum has no value for a missing file, so it counts as Failed and only `why` tells the
    // difference. For Folder and NotRegular `why` is left untouched.
    case parvell::show::OpenOutcome::Missing:
    case parvell::show::OpenOutcome::Failed:
        if (why)
            *why = QString::fromStdString(reason);
        return OpenOutcome::Failed;
    }
    // From here this function owns the handle. A successful open passes it to `file`, which closes
    // it; after a failed one it must be closed here.
    std::FILE* handle = input.release();
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (why)
            *why = file.errorString();
        std::fclose(handle);
        return OpenOutcome::Failed;
    }
    return OpenOutcome::Opened;
}

} // namespace parvell::zlb
