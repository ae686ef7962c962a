/*
 * Reads byte ranges of a source: takes their CRC-32, inflates a zlib stream or splits a registry
 * into records. Compressed registries and compressed entries both go through inflateRange, which
 * fills an output buffer and hands it to a sink piece by piece. Claimed lengths are compared with
 * the size of the range before memory is spent on them, and failures are thrown as FormatError.
 * The functions seek once and then read in sequence, so nothing else may move the same source
 * during a call.
 */
#include "showcore/ArchiveStream.h"

#include "showcore/ArchiveLayout.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace parvell::show {

namespace {

// Frees zlib's state on every way out, including an exception from the sink. `live` is set only
// after a successful set-up, because only then is there something for inflateEnd to release. The
// zeroed z_stream makes zlib use its default allocator and start with no input.
struct Inflater {
    z_stream zs{};
    bool live = false;
    ~Inflater() {
        if (live)
            inflateEnd(&zs);
    }
};

} // namespace

std::uint32_t crcOfRange(ByteSource& in, std::int64_t from, std::int64_t to, int piece,
                         const std::atomic<bool>* cancelled, bool* stopped) {
    uLong crc = crc32(0L, Z_NULL, 0);
    if (stopped)
        *stopped = false;
    // An empty or reversed range gives the CRC of no bytes, 0, without touching the source.
    if (to <= from)
        return static_cast<std::uint32_t>(crc);
    if (!in.seek(from))
        throw FormatError("cannot seek to byte " + std::to_string(from));
    std::vector<char> buffer(static_cast<size_t>(piece));
    std::int64_t left = to - from;
    while (left > 0) {
        // Checked before each read, the first included. The value returned then covers only the
        // pieces read so far, so a caller that passes `cancelled` must look at `*stopped` before
        // using it.
        if (cancelled && cancelled->load()) {
            if (stopped)
                *stopped = true;
            return static_cast<std::uint32_t>(crc);
        }
        const std::int64_t want = std::min<std::int64_t>(left, piece);
        const std::int64_t got = in.read(buffer.data(), want);
        if (got != want)
            throw FormatError("the file ends before byte " + std::to_string(to));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(got));
        left -= got;
    }
    return static_cast<std::uint32_t>(crc);
}

void inflateRange(ByteSource& in, std::int64_t from, std::int64_t to, std::int64_t expected,
                  const ByteSink& sink, int piece, bool mayHoldMore) {
    if (expected < 0 || to < from)
        throw FormatError("negative size");
    // A range of 100 bytes may state at most 103,264. This refuses an impossible length before
    // anything is read or inflated.
    if (expected > (to - from) * kMaxInflateRatio + 64)
        throw FormatError("the stored size cannot hold the stated length");
    if (!in.seek(from))
        throw FormatError("cannot seek to byte " + std::to_string(from));

    Inflater f;
    // 15 selects the largest window and the zlib format, with its header and check value, rather
    // than raw deflate or gzip.
    if (inflateInit2(&f.zs, 15) != Z_OK)
        throw FormatError("the decompressor could not be set up");
    f.live = true;

    std::vector<char> input(kBlockSize);
    std::vector<char> output(static_cast<size_t>(piece));
    std::int64_t inputLeft = to - from;
    std::int64_t produced = 0;
    bool ended = false;
    // Without mayHoldMore the loop goes on after the last expected byte, because zlib reports the
    // end only once it has read and compared the check value. With it, the loop stops at the
    // expected length, so the check value may stay unread, and an expected length of 0 skips the
    // loop.
    while (!ended && !(mayHoldMore && produced == expected)) {
        // Fill a whole piece before handing it on, so that pieces do not
        // depend on how the input happens to be read.
        const std::int64_t room =
            std::min<std::int64_t>(piece, expected - produced + (mayHoldMore ? 0 : 1));
        // With 100,000 bytes expected and pieces of 65,536, the first round has room for 65,536
        // and the second for 34,465, one more than the 34,464 still due.
        f.zs.next_out = reinterpret_cast<Bytef*>(output.data());
        f.zs.avail_out = static_cast<uInt>(room);
        while (f.zs.avail_out > 0 && !ended) {
            // Input is fetched only when zlib has used up the last block. What is left of a block
            // stays in f.zs and carries over to the next output piece.
            if (f.zs.avail_in == 0 && inputLeft > 0) {
                const std::int64_t want = std::min<std::int64_t>(inputLeft, kBlockSize);
                const std::int64_t got = in.read(input.data(), want);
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
                // Input was refilled above if the range had more, so a call that neither takes nor
                // yields a byte means that the range is used up before the stream ended.
                if (f.zs.avail_out == outBefore && f.zs.avail_in == inBefore)
                    throw FormatError("the compressed data ends early");
            } else if (rc != Z_OK)
                throw FormatError("the compressed data is damaged");
        }
        // Unless more is allowed, room is one byte more than is still
        // expected, so a stream that runs on is caught without producing
        // all of it.
        const std::int64_t got = room - f.zs.avail_out;
        // Tested before the sink is called, so the surplus byte never reaches it.
        if (produced + got > expected)
            throw FormatError("the compressed data holds more than the stated length");
        if (got > 0 && sink)
            sink(output.data(), got);
        produced += got;
    }
    // Reached when the stream ended properly but too soon; a surplus was caught in the loop.
    if (produced != expected)
        throw FormatError("the compressed data holds fewer bytes than the stated length");
    // The stored length is part of the layout too: bytes after the end of
    // the stream would be bytes that nothing describes.
    if (!mayHoldMore && (f.zs.avail_in > 0 || inputLeft > 0))
        throw FormatError("bytes follow the end of the compressed data");
}

std::string readRegistryBytes(ByteSource& in, std::int64_t from, std::int64_t to,
                              std::int32_t count, bool compressed,
                              const std::function<void(std::int64_t got)>& onPiece) {
    if (count < 0)
        throw FormatError("negative entry count");
    if (from < 0 || from > to)
        throw FormatError("the registry lies outside the file");
    // Widened first, since a large count times 532 exceeds 32 bits.
    const std::int64_t length = std::int64_t(count) * ZlbRecord::Size;
    std::string bytes;
    if (!compressed) {
        // Bytes left over after the records are accepted here, whereas forEachRegistryRecord
        // refuses them.
        if (length > to - from)
            throw FormatError("the file ends inside the registry");
        if (!in.seek(from))
            throw FormatError("cannot seek to the registry");
        bytes.resize(static_cast<size_t>(length));
        if (in.read(bytes.data(), length) != length)
            throw FormatError("the file ends inside the registry");
        return bytes;
    }
    if (length > (to - from) * kMaxInflateRatio + 64)
        throw FormatError("the registry is too short for its entry count");
    // No reserve: the buffer grows with what the stream really yields, not
    // with what the count claims.
    inflateRange(
        in, from, to, length,
        [&](const char* data, std::int64_t size) {
            bytes.append(data, static_cast<size_t>(size));
            if (onPiece)
                onPiece(size);
        },
        4096, true);
    return bytes;
}

// Uses one buffer for both forms, sized in whole records, so no record is split between two calls
// of onRecord. A compressed registry with a count of 0 must still hold a complete stream that
// yields nothing.
void forEachRegistryRecord(
    ByteSource& in, std::int64_t from, std::int64_t to, std::int32_t count, bool compressed,
    const std::function<void(std::int32_t index, const char* record)>& onRecord) {
    if (count < 0)
        throw FormatError("negative entry count");
    if (from < 0 || from > to)
        throw FormatError("the registry lies outside the file");
    constexpr int kRecordsPerPiece = 16;
    // 16 records of 532 bytes make pieces of 8,512 bytes.
    constexpr int kPiece = kRecordsPerPiece * ZlbRecord::Size;
    const std::int64_t length = std::int64_t(count) * ZlbRecord::Size;
    std::int32_t index = 0;
    if (!compressed) {
        if (length > to - from)
            throw FormatError("the file ends inside the registry");
        if (length < to - from)
            throw FormatError("bytes follow the last registry record");
        if (!in.seek(from))
            throw FormatError("cannot seek to the registry");
        std::vector<char> buffer(kPiece);
        while (index < count) {
            // Forty records are read as 16, 16 and 8.
            const int records = std::min(kRecordsPerPiece, count - index);
            const std::int64_t want = std::int64_t(records) * ZlbRecord::Size;
            if (in.read(buffer.data(), want) != want)
                throw FormatError("the file ends inside the registry");
            // The pointer leads into a buffer that the next read overwrites, so onRecord must copy
            // what it wants to keep.
            for (int r = 0; r < records; ++r)
                onRecord(index++, buffer.data() + std::int64_t(r) * ZlbRecord::Size);
        }
        return;
    }
    // Pieces are filled whole, so each holds whole records; only the last
    // piece of a stream that ends early can hold part of one, and then the
    // inflation fails right after it.
    inflateRange(
        in, from, to, length,
        [&](const char* data, std::int64_t size) {
            // A piece of 1,064 bytes gives records at 0 and 532. The index runs on across pieces
            // because it lives outside the lambda.
            for (std::int64_t at = 0; at + ZlbRecord::Size <= size; at += ZlbRecord::Size)
                onRecord(index++, data + at);
        },
        kPiece, false);
}

} // namespace parvell::show
