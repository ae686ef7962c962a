#pragma once

// The on-disk layout of an archive: the records of its registry and the
// trailer that finds the rest. Every field is little-endian whatever the
// host. Both the Qt writer and the readers lay out and take apart these
// bytes here, and nowhere else.

#include <cstdint>
#include <string>

namespace parvell::show {

// One registry record: 532 bytes on disk.
struct ZlbRecord {
    static constexpr int Size = 532;
    static constexpr int MaxNameBytes = 255;

    std::string fileName; // raw 8-bit bytes (UTF-8 as the writer stores them), at most 255
    std::string filePath; // the same; empty unless paths are saved
    std::int32_t fileSize = 0;
    std::int32_t storedSize = 0;
    std::int32_t dataOffset = 0;
    std::uint32_t crc = 0;
    std::uint8_t storedRaw = 0;
    std::uint8_t level = 0;

    // Writes Size bytes to `out`. Names longer than MaxNameBytes lose their
    // end; the writer cuts them between characters before it gets here.
    void toBytes(char* out) const;
    // `bytes` holds at least Size bytes.
    static ZlbRecord fromBytes(const char* bytes);
};

// The last 36 bytes of every archive.
struct ZlbTrailer {
    static constexpr int Size = 36;

    std::uint32_t crc = 0;
    std::int32_t count = 0;
    std::int32_t tag = 0;
    std::int32_t registrySize = 0;
    std::int32_t registryOffset = 0;
    std::uint8_t registryCompressed = 0;

    void toBytes(char* out) const; // Size bytes
    static ZlbTrailer fromBytes(const char* bytes);
};

// Every stored file and the archive as a whole stay below 2 GiB, because
// sizes and offsets are signed 32-bit fields.
constexpr std::int64_t kMaxArchiveSize = 0x7fffffffLL;

// Pieces in which archives are read and written.
constexpr int kBlockSize = 65536;

// Deflate never expands data by more than this factor the other way round,
// which bounds how much a stream of a known length can honestly inflate to.
constexpr std::int64_t kMaxInflateRatio = 1032;

// Lowers only the 26 ASCII letters, as archive look-ups require.
std::string asciiLower(std::string text);

} // namespace parvell::show
