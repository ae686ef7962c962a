/*
 * Builds the files and archives that the core's tests read, byte by byte, with zlib for the
 * deflated parts and the checksums. makeArchive puts the stored contents first, then one 532-byte
 * record for each entry, then a 36-byte trailer; rawRecord lays out a record and poke32 writes the
 * numbers into it. fixCrc comes last, because the checksum covers everything before the trailer. A
 * test that changes those bytes afterwards calls it again if the archive is to pass the CRC check.
 * TempDir holds the files and removes them with itself.
 */
#include "CoreFixtures.h"

#include <zlib.h>

#include <fstream>
#include <random>
#include <stdexcept>

namespace parvell::coretest {

TempDir::TempDir() {
    // Each test gets a folder nobody else can have made: the name is random
    // and creating it fails when it exists.
    std::random_device seed;
    std::mt19937_64 rng(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate =
            std::filesystem::temp_directory_path() / ("parvell-core-" + std::to_string(rng()));
        // A false result means the name is already taken, so the loop draws another. Other
        // failures, such as a parent folder that cannot be written to, throw from here at once.
        if (std::filesystem::create_directory(candidate)) {
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all);
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("no temporary folder can be made");
}

TempDir::~TempDir() {
    // Taking the error code keeps remove_all from throwing, which would end the program if it
    // happened in a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string randomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(rng() & 0xFF);
    return bytes;
}

std::string textBytes(std::size_t size) {
    static const std::string line = "The quick brown fox jumps over the lazy dog. ";
    std::string bytes;
    bytes.reserve(size);
    // Whole lines are added until the size is reached, then the surplus is cut: for 100 bytes,
    // three lines of 45 make 135, and resize leaves 100.
    while (bytes.size() < size)
        bytes += line;
    bytes.resize(size);
    return bytes;
}

std::uint32_t zlibCrc(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string zlibCompress(const std::string& bytes, int level) {
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                  reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                  level) != Z_OK)
        throw std::runtime_error("compress2 failed");
    // compress2 has replaced the upper bound in length with the real size; without the cut, zero
    // bytes would follow the stream.
    out.resize(length);
    return out;
}

std::string zlibUncompress(const std::string& stream, std::size_t expected) {
    std::string out(expected, '\0');
    uLongf length = static_cast<uLongf>(expected);
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                   reinterpret_cast<const Bytef*>(stream.data()),
                   static_cast<uLong>(stream.size())) != Z_OK)
        throw std::runtime_error("uncompress failed");
    out.resize(length);
    return out;
}

void poke32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void fixCrc(std::string& bytes, std::size_t start) {
    // Needs at least the 36 trailer bytes after start, as the subtraction is unsigned. The CRC
    // goes into the trailer's first four bytes, which it does not cover itself.
    const std::size_t end = bytes.size() - 36;
    poke32(bytes, end, zlibCrc(bytes.substr(start, end - start)));
}

std::string rawRecord(const std::string& name, const std::string& content,
                      std::uint32_t dataOffset) {
    std::string rec(532, '\0');
    rec[0] = static_cast<char>(name.size());
    rec.replace(1, name.size(), name);
    poke32(rec, 512, std::uint32_t(content.size()));
    poke32(rec, 516, std::uint32_t(content.size()));
    poke32(rec, 520, dataOffset);
    poke32(rec, 524, zlibCrc(content));
    rec[528] = 1;
    return rec;
}

std::string makeArchive(const std::vector<Entry>& entries, bool compressRegistry) {
    std::string data;
    std::string records;
    for (const Entry& e : entries) {
        const std::string stored = e.compressed ? zlibCompress(e.content) : e.content;
        // data.size() is read before this entry's bytes are appended, so it is the entry's offset.
        // The record's CRC stays that of the plain content even when the entry is deflated; only
        // the stored size is overwritten below.
        std::string rec = rawRecord(e.name, e.content, std::uint32_t(data.size()));
        poke32(rec, 516, std::uint32_t(stored.size()));
        rec[528] = e.compressed ? 0 : 1;
        rec[529] = e.compressed ? 9 : 0;
        records += rec;
        data += stored;
    }
    const std::string registry = compressRegistry ? zlibCompress(records) : records;
    std::string trailer(36, '\0');
    poke32(trailer, 4, std::uint32_t(entries.size()));
    poke32(trailer, 8, 1);
    // A raw registry is recorded with size 0, so its length follows from the entry count alone, at
    // 532 bytes a record.
    poke32(trailer, 12, compressRegistry ? std::uint32_t(registry.size()) : 0);
    poke32(trailer, 16, std::uint32_t(data.size()));
    trailer[20] = compressRegistry ? 1 : 0;
    std::string archive = data + registry + trailer;
    fixCrc(archive);
    return archive;
}

} // namespace parvell::coretest
