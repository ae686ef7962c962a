#pragma once

#include "showcore/ArchiveStream.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace parvell::show {

struct ZlbRecord;
struct ZlbTrailer;

// What went wrong, with the file's path first: "PATH: what".
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown by a sink of readEntryTo when it cannot take the content; the
// reader turns it into an ArchiveError that names the entry.
class SinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ArchiveEntry {
    std::string name;        // the stored name: raw bytes, UTF-8 as the writer stores them
    std::int64_t offset = 0; // absolute position of the stored bytes in the file
    std::uint32_t size = 0;  // length of the content
    std::uint32_t storedSize = 0;
    bool compressed = false;
    std::uint32_t crc = 0;
    std::string path; // stored directory part; empty unless paths were saved
};

// Reads an archive. Every count, offset and size taken from the file is
// checked before use, and the fields that describe the layout must agree
// with each other, so a damaged or hostile file gives an ArchiveError and
// nothing worse. The registry is read record by record as it is inflated:
// what it claims or inflates to never decides how much memory is used.
class ArchiveReader {
public:
    // Keep: entries() holds every entry. Check: every entry is read and
    // checked, but none is kept; forEachEntry hands them out again, so
    // memory does not grow with the number of entries.
    enum class Entries { Keep, Check };

    // Finds the archive at the end of `path` (a bare archive or any bytes
    // followed by one, such as a built screensaver) by the trailer rule;
    // reads and checks trailer and registry. Throws ArchiveError.
    explicit ArchiveReader(std::filesystem::path path, Entries entries = Entries::Keep);

    // Every entry with Entries::Keep; empty with Entries::Check.
    const std::vector<ArchiveEntry>& entries() const { return m_entries; }

    int entryCount() const { return m_count; }

    // Calls `visit` with each entry in archive order, read once more from
    // the registry. Throws ArchiveError when the file no longer reads as it
    // did when it was opened (anything `visit` throws passes through).
    void forEachEntry(const std::function<void(int index, const ArchiveEntry&)>& visit) const;

    // ASCII case-insensitive look-up of a stored name (raw bytes); -1 if
    // absent. Needs Entries::Keep.
    int indexOf(std::string_view name) const;

    // Reads, inflates and checks size and CRC of one entry. Thread-safe:
    // each call opens its own file handle. Needs Entries::Keep.
    std::string readEntry(int index) const;

    // The same, but an entry whose stated size is above `maxSize` is refused
    // before anything is read, so that reading a small text (the show's
    // "Options.ini") cannot be made to take much memory.
    std::string readEntry(int index, std::int64_t maxSize) const;

    // The same, handed to `sink` piece by piece so that memory stays
    // bounded for large entries. On an error part of the content may have
    // been handed on already. Nothing is inflated beyond the stated size.
    // A sink that cannot take the content throws SinkError.
    void readEntryTo(int index, const ByteSink& sink) const;

    // The same for an entry handed out by forEachEntry.
    void readEntryTo(int index, const ArchiveEntry& entry, const ByteSink& sink) const;

    // Checks the archive-wide CRC of the trailer; throws ArchiveError when
    // it differs or the bytes cannot be read. With `cancelled` (may be
    // null) it gives up between pieces once that is set, and returns false.
    bool verifyArchiveCrc(const std::atomic<bool>* cancelled = nullptr) const;

    // Where the archive starts in the file.
    std::int64_t archiveOffset() const { return m_archiveOffset; }

    const std::filesystem::path& fileName() const { return m_path; }

    // "entry N ("name")", with the name made printable: how messages name
    // an entry.
    static std::string entryLabel(int index, const ArchiveEntry& entry);

private:
    [[noreturn]] void fail(const std::string& what) const;
    void openFile(InputFile& file) const;
    ZlbTrailer readTrailer(InputFile& file);
    void locateArchive(const ZlbTrailer& trailer);

    using RecordVisitor =
        std::function<void(int index, const ZlbRecord& record, const ArchiveEntry& entry)>;
    void visitRegistry(InputFile& file, const RecordVisitor& visit) const;
    ArchiveEntry checkedEntry(int index, const ZlbRecord& record) const;

    std::filesystem::path m_path;
    std::string m_pathText;
    std::int64_t m_fileSize = 0;
    std::int64_t m_archiveOffset = 0;
    std::int64_t m_dataAreaSize = 0;
    std::int64_t m_trailerPos = 0;
    std::int64_t m_registryPos = 0;
    bool m_registryCompressed = false;
    std::int32_t m_count = 0;
    std::uint32_t m_crc = 0;
    std::vector<ArchiveEntry> m_entries;
    std::vector<std::string> m_keys; // lowered raw names, for indexOf
};

} // namespace parvell::show
