#include "archive/ArchiveFormat.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void putName(char* field, const QByteArray& bytes) {
    const QByteArray cut = parvell::zlb::cutName(bytes);
    field[0] = static_cast<char>(cut.size());
    std::memcpy(field + 1, cut.constData(), static_cast<size_t>(cut.size()));
}

QByteArray getName(const char* field) {
    const int length = static_cast<unsigned char>(field[0]);
    return QByteArray(field + 1, length);
}

template <typename T> void put(char* at, T value) {
    qToLittleEndian(value, at);
}

template <typename T> T get(const char* at) {
    return qFromLittleEndian<T>(at);
}

// Restores a device's position however the enclosing operation ends.
class PositionGuard {
public:
    explicit PositionGuard(QIODevice& dev) : m_dev(dev), m_pos(dev.pos()) {}
    ~PositionGuard() { m_dev.seek(m_pos); }
    PositionGuard(const PositionGuard&) = delete;
    PositionGuard& operator=(const PositionGuard&) = delete;

private:
    QIODevice& m_dev;
    qint64 m_pos;
};

struct Deflater {
    z_stream zs{};
    bool live = false;
    ~Deflater() {
        if (live)
            deflateEnd(&zs);
    }
};

struct Inflater {
    z_stream zs{};
    bool live = false;
    ~Inflater() {
        if (live)
            inflateEnd(&zs);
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

QByteArray TZLBEntry::toBytes() const {
    QByteArray bytes(RecordSize, '\0');
    char* p = bytes.data();
    putName(p, FileName);
    putName(p + 256, FilePath);
    put<qint32>(p + 512, FileSize);
    put<qint32>(p + 516, StoredSize);
    put<qint32>(p + 520, DataOffset);
    put<quint32>(p + 524, CRC);
    p[528] = static_cast<char>(StoredRaw);
    p[529] = static_cast<char>(Level);
    return bytes;
}

TZLBEntry TZLBEntry::fromBytes(const char* p) {
    TZLBEntry e;
    e.FileName = getName(p);
    e.FilePath = getName(p + 256);
    e.FileSize = get<qint32>(p + 512);
    e.StoredSize = get<qint32>(p + 516);
    e.DataOffset = get<qint32>(p + 520);
    e.CRC = get<quint32>(p + 524);
    e.StoredRaw = static_cast<quint8>(p[528]);
    e.Level = static_cast<quint8>(p[529]);
    return e;
}

QByteArray TZLBTrailer::toBytes() const {
    QByteArray bytes(Size, '\0');
    char* p = bytes.data();
    put<quint32>(p, CRC);
    put<qint32>(p + 4, Count);
    put<qint32>(p + 8, Tag);
    put<qint32>(p + 12, RegistrySize);
    put<qint32>(p + 16, RegistryOffset);
    p[20] = static_cast<char>(RegistryCompressed);
    return bytes;
}

TZLBTrailer TZLBTrailer::fromBytes(const char* p) {
    TZLBTrailer t;
    t.CRC = get<quint32>(p);
    t.Count = get<qint32>(p + 4);
    t.Tag = get<qint32>(p + 8);
    t.RegistrySize = get<qint32>(p + 12);
    t.RegistryOffset = get<qint32>(p + 16);
    t.RegistryCompressed = static_cast<quint8>(p[20]);
    return t;
}

namespace parvell::zlb {

QByteArray cutName(const QByteArray& bytes) {
    if (bytes.size() <= TZLBEntry::MaxNameBytes)
        return bytes;
    int end = TZLBEntry::MaxNameBytes;
    // Step back over continuation bytes so the cut falls between characters.
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    return bytes.left(end);
}

QString directoryPart(const QString& path) {
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString namePart(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QByteArray asciiLower(QByteArray bytes) {
    for (char& c : bytes)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return bytes;
}

quint32 crcOfRange(QIODevice& dev, qint64 from, qint64 to, int piece) {
    PositionGuard guard(dev);
    uLong crc = crc32(0L, Z_NULL, 0);
    if (to <= from)
        return static_cast<quint32>(crc);
    if (!dev.seek(from))
        throw FormatError("cannot seek to byte " + std::to_string(from));
    std::vector<char> buffer(static_cast<size_t>(piece));
    qint64 left = to - from;
    while (left > 0) {
        const qint64 want = std::min<qint64>(left, piece);
        const qint64 got = dev.read(buffer.data(), want);
        if (got != want)
            throw FormatError("the file ends before byte " + std::to_string(to));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(got));
        left -= got;
    }
    return static_cast<quint32>(crc);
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
    if (deflateInit2(&d.zs, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw FormatError("the compressor could not be set up");
    d.live = true;

    std::vector<char> input(BlockSize);
    std::vector<char> output(BlockSize);
    qint64 written = 0;
    qint64 left = length;
    d.zs.next_out = reinterpret_cast<Bytef*>(output.data());
    d.zs.avail_out = BlockSize;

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
        const qint64 got = in.read(input.data(), want);
        if (got != want)
            throw FormatError("read failed: " + in.errorString().toStdString());
        left -= got;
        d.zs.next_in = reinterpret_cast<Bytef*>(input.data());
        d.zs.avail_in = static_cast<uInt>(got);
        while (d.zs.avail_in > 0) {
            if (deflate(&d.zs, Z_NO_FLUSH) == Z_STREAM_ERROR)
                throw FormatError("compression failed");
            if (d.zs.avail_out == 0)
                flushBlock(true);
        }
    }
    for (;;) {
        const int rc = deflate(&d.zs, Z_FINISH);
        if (rc == Z_STREAM_ERROR)
            throw FormatError("compression failed");
        if (d.zs.avail_out == 0)
            flushBlock(false);
        if (rc == Z_STREAM_END)
            break;
    }
    if (d.zs.avail_out < static_cast<uInt>(BlockSize))
        flushBlock(false);
    return written;
}

void inflateDevice(QIODevice& in, qint64 from, qint64 to, qint64 expected,
                   const std::function<void(const char*, qint64)>& sink, int piece,
                   bool mayHoldMore) {
    if (expected < 0 || to < from)
        throw FormatError("negative size");
    if (expected > (to - from) * MaxInflateRatio + 64)
        throw FormatError("the stored size cannot hold the stated length");
    if (!in.seek(from))
        throw FormatError("cannot seek to byte " + std::to_string(from));

    Inflater f;
    if (inflateInit2(&f.zs, 15) != Z_OK)
        throw FormatError("the decompressor could not be set up");
    f.live = true;

    std::vector<char> input(BlockSize);
    std::vector<char> output(static_cast<size_t>(piece));
    qint64 inputLeft = to - from;
    qint64 produced = 0;
    bool ended = false;
    while (!ended && !(mayHoldMore && produced == expected)) {
        // Fill a whole piece before handing it on, so that pieces do not
        // depend on how the input happens to be read.
        const qint64 room = std::min<qint64>(piece, expected - produced + (mayHoldMore ? 0 : 1));
        f.zs.next_out = reinterpret_cast<Bytef*>(output.data());
        f.zs.avail_out = static_cast<uInt>(room);
        while (f.zs.avail_out > 0 && !ended) {
            if (f.zs.avail_in == 0 && inputLeft > 0) {
                const qint64 want = std::min<qint64>(inputLeft, BlockSize);
                const qint64 got = in.read(input.data(), want);
                if (got != want)
                    throw FormatError("the file ends early");
                inputLeft -= got;
                f.zs.next_in = reinterpret_cast<Bytef*>(input.data());
                f.zs.avail_in = static_cast<uInt>(got);
            }
            const uInt inBefore = f.zs.avail_in;
            const uInt outBefore = f.zs.avail_out;
            const int rc = inflate(&f.zs, Z_NO_FLUSH);
            if (rc == Z_STREAM_END)
                ended = true;
            else if (rc == Z_BUF_ERROR) {
                if (f.zs.avail_out == outBefore && f.zs.avail_in == inBefore)
                    throw FormatError("the compressed data ends early");
            } else if (rc != Z_OK)
                throw FormatError("the compressed data is damaged");
        }
        // Unless more is allowed, room is one byte more than is still
        // expected, so a stream that runs on is caught without producing
        // all of it.
        const qint64 got = room - f.zs.avail_out;
        if (produced + got > expected)
            throw FormatError("the compressed data holds more than the stated length");
        if (got > 0 && sink)
            sink(output.data(), got);
        produced += got;
    }
    if (produced != expected)
        throw FormatError("the compressed data holds fewer bytes than the stated length");
    // The stored length is part of the layout too: bytes after the end of
    // the stream would be bytes that nothing describes.
    if (!mayHoldMore && (f.zs.avail_in > 0 || inputLeft > 0))
        throw FormatError("bytes follow the end of the compressed data");
}

QByteArray readRegistryBytes(QIODevice& in, qint64 from, qint64 to, qint32 count, bool compressed,
                             const std::function<void(qint64 got)>& onPiece) {
    if (count < 0)
        throw FormatError("negative entry count");
    if (from < 0 || from > to)
        throw FormatError("the registry lies outside the file");
    const qint64 length = qint64(count) * TZLBEntry::RecordSize;
    QByteArray bytes;
    if (!compressed) {
        if (length > to - from)
            throw FormatError("the file ends inside the registry");
        if (!in.seek(from))
            throw FormatError("cannot seek to the registry");
        bytes = in.read(length);
        if (bytes.size() != length)
            throw FormatError("the file ends inside the registry");
        return bytes;
    }
    if (length > (to - from) * MaxInflateRatio + 64)
        throw FormatError("the registry is too short for its entry count");
    // No reserve: the buffer grows with what the stream really yields, not
    // with what the count claims.
    inflateDevice(
        in, from, to, length,
        [&](const char* data, qint64 size) {
            bytes.append(data, size);
            if (onPiece)
                onPiece(size);
        },
        4096, true);
    return bytes;
}

void forEachRegistryRecord(QIODevice& in, qint64 from, qint64 to, qint32 count, bool compressed,
                           const std::function<void(qint32 index, const char* record)>& onRecord) {
    if (count < 0)
        throw FormatError("negative entry count");
    if (from < 0 || from > to)
        throw FormatError("the registry lies outside the file");
    constexpr int kRecordsPerPiece = 16;
    constexpr int kPiece = kRecordsPerPiece * TZLBEntry::RecordSize;
    const qint64 length = qint64(count) * TZLBEntry::RecordSize;
    qint32 index = 0;
    if (!compressed) {
        if (length > to - from)
            throw FormatError("the file ends inside the registry");
        if (length < to - from)
            throw FormatError("bytes follow the last registry record");
        if (!in.seek(from))
            throw FormatError("cannot seek to the registry");
        std::vector<char> buffer(kPiece);
        while (index < count) {
            const int records = std::min(kRecordsPerPiece, count - index);
            const qint64 want = qint64(records) * TZLBEntry::RecordSize;
            if (in.read(buffer.data(), want) != want)
                throw FormatError("the file ends inside the registry");
            for (int r = 0; r < records; ++r)
                onRecord(index++, buffer.data() + qint64(r) * TZLBEntry::RecordSize);
        }
        return;
    }
    // Pieces are filled whole, so each holds whole records; only the last
    // piece of a stream that ends early can hold part of one, and then the
    // inflation fails right after it.
    inflateDevice(
        in, from, to, length,
        [&](const char* data, qint64 size) {
            for (qint64 at = 0; at + TZLBEntry::RecordSize <= size; at += TZLBEntry::RecordSize)
                onRecord(index++, data + at);
        },
        kPiece, false);
}

OpenOutcome openRegularFile(QFile& file, const QString& path, QString* why) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (why)
            *why = qt_error_string(errno);
        return OpenOutcome::Failed;
    }
    struct stat st {};
    OpenOutcome outcome = OpenOutcome::Opened;
    if (::fstat(fd, &st) != 0) {
        if (why)
            *why = qt_error_string(errno);
        outcome = OpenOutcome::Failed;
    } else if (S_ISDIR(st.st_mode)) {
        outcome = OpenOutcome::Folder;
    } else if (!S_ISREG(st.st_mode)) {
        outcome = OpenOutcome::NotRegular;
    }
    if (outcome != OpenOutcome::Opened) {
        ::close(fd);
        return outcome;
    }
    // Reads of a regular file never wait anyway; the flag only mattered for
    // the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (why)
            *why = file.errorString();
        ::close(fd);
        return OpenOutcome::Failed;
    }
    return OpenOutcome::Opened;
}

} // namespace parvell::zlb
