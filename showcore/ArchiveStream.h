#pragma once

// The low-level reading of an archive's pieces: zlib streams that lie in a
// known range of the file, the registry's records, CRC-32 of a range.

#include "showcore/InputFile.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace parvell::show {

// Thrown by the helpers below; callers turn it into their own message.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Receives content piece by piece.
using ByteSink = std::function<void(const char* data, std::int64_t size)>;

// CRC-32 of the bytes in [from, to) of `in`, read `piece` bytes at a time.
// Throws FormatError on a short read. With `cancelled` (may be null) it
// stops between pieces once that is set, and then sets `*stopped`.
std::uint32_t crcOfRange(ByteSource& in, std::int64_t from, std::int64_t to, int piece = 10240,
                         const std::atomic<bool>* cancelled = nullptr, bool* stopped = nullptr);

// Inflates the zlib stream that lies within [from, to) of `in`, producing
// exactly `expected` bytes, which are passed to `sink` in pieces of at most
// `piece` bytes. Throws FormatError when the stream is damaged, ends early,
// runs past `to`, holds more than `expected` bytes or ends before `to`
// (unless `mayHoldMore`: then it stops after the first `expected` bytes, as
// the archive component reads its registry). Never produces more than one
// byte beyond `expected`, and never hands that byte on.
void inflateRange(ByteSource& in, std::int64_t from, std::int64_t to, std::int64_t expected,
                  const ByteSink& sink, int piece = 65536, bool mayHoldMore = false);

// Passes the `count` registry records that lie exactly in [from, to) of `in`
// to `onRecord` one by one as they are inflated (or read, unless
// `compressed`), so memory does not grow with the count. The records must
// fill the range exactly: a stream that ends early or runs on, or bytes
// before `to` that belong to no record, throw FormatError. Records already
// handed on before such an error stay handed on.
void forEachRegistryRecord(
    ByteSource& in, std::int64_t from, std::int64_t to, std::int32_t count, bool compressed,
    const std::function<void(std::int32_t index, const char* record)>& onRecord);

// Reads `count` registry records that start at `from` and end no later than
// `to`: inflated when `compressed`, else as they are. `onPiece` (may be
// empty) is told the bytes obtained after each 4,096-byte piece of an
// inflated registry. Throws FormatError when they cannot all be obtained;
// bytes of the stream beyond them are not looked at. The count is checked
// against what the bytes can hold before any memory is set aside for it.
std::string readRegistryBytes(ByteSource& in, std::int64_t from, std::int64_t to,
                              std::int32_t count, bool compressed,
                              const std::function<void(std::int64_t got)>& onPiece);

} // namespace parvell::show
