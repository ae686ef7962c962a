#pragma once

// Archives and files for the core's tests, made with zlib alone so that the
// tests need nothing of the Qt side.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace parvell::coretest {

// A folder of its own for each test, removed when the test ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

void writeFile(const std::filesystem::path& path, const std::string& bytes);

// Bytes that deflate cannot shrink, and bytes it shrinks a lot.
std::string randomBytes(std::size_t size, std::uint32_t seed = 1);
std::string textBytes(std::size_t size);

std::uint32_t zlibCrc(const std::string& bytes);
std::string zlibCompress(const std::string& bytes, int level = 9);
std::string zlibUncompress(const std::string& stream, std::size_t expected);

// Puts a little-endian 32-bit value into `bytes` at `at`.
void poke32(std::string& bytes, std::size_t at, std::uint32_t value);
// Recomputes the trailer CRC of the archive that starts at `start`.
void fixCrc(std::string& bytes, std::size_t start = 0);

struct Entry {
    std::string name;
    std::string content;
    bool compressed = false;
};

// An archive laid out as the writer lays it out: entries in order, then
// the registry (deflated or raw), then the trailer.
std::string makeArchive(const std::vector<Entry>& entries, bool compressRegistry = true);

// A registry record for a raw entry, for tests that change its fields.
std::string rawRecord(const std::string& name, const std::string& content,
                      std::uint32_t dataOffset);

} // namespace parvell::coretest
