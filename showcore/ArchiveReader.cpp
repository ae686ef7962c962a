/*
 * Finds the archive at the end of a file, checks its structure and hands out its entries. The
 * constructor reads the trailer, works out from it where the archive, data area and registry lie,
 * and then walks the registry; each step relies on the members set by the one before. Each record
 * passes checkedEntry on every walk, so visitors see only entries whose stored bytes lie inside
 * the data area. The object keeps no open file: later reads open the path again. A FormatError
 * from the stream helpers is turned into an ArchiveError that starts with the path.
 */
#include "showcore/ArchiveReader.h"

#include "showcore/ArchiveLayout.h"
#include "showcore/PrintableName.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace parvell::show {

namespace {

std::string hex8(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", unsigned(value));
    return text;
}

} // namespace

std::string ArchiveReader::entryLabel(int index, const ArchiveEntry& e) {
    return "entry " + std::to_string(index + 1) + " (\"" + printableName(e.name) + "\")";
}

void ArchiveReader::fail(const std::string& what) const {
    throw ArchiveError(m_pathText + ": " + what);
}

// A pipe or device would block or never end; only plain files are read.
void ArchiveReader::openFile(InputFile& file) const {
    std::string why;
    switch (file.open(m_path, &why)) {
    case OpenOutcome::Opened:
        return;
    case OpenOutcome::Folder:
    case OpenOutcome::NotRegular:
        // fail never returns, so this case does not run on into the next one.
        fail("is not a regular file");
    case OpenOutcome::Failed:
        break;
    }
    fail("cannot be opened: " + why);
}

ArchiveReader::ArchiveReader(std::filesystem::path path, Entries entries)
    : m_path(std::move(path)), m_pathText(pathText(m_path)) {
    InputFile file;
    openFile(file);
    m_fileSize = file.size();
    if (m_fileSize < ZlbTrailer::Size)
        fail("the file is too short to hold an archive (" + std::to_string(m_fileSize) + " bytes)");
    // readTrailer has to run first: it sets m_trailerPos, which locateArchive counts back from,
    // and the count and form that visitRegistry needs.
    locateArchive(readTrailer(file));
    if (entries == Entries::Keep) {
        // The count is only a claim: the lists grow with the records that
        // are really there.
        visitRegistry(file, [this](int, const ZlbRecord& r, const ArchiveEntry& e) {
            // Both lists grow together, so a position in m_keys is also the entry's index; indexOf
            // relies on this.
            m_entries.push_back(e);
            m_keys.push_back(asciiLower(r.fileName));
        });
    } else {
        // Even without a visitor each record is decoded and checked, so a bad registry fails in
        // the constructor in either mode.
        visitRegistry(file, {});
    }
}

ZlbTrailer ArchiveReader::readTrailer(InputFile& file) {
    m_trailerPos = m_fileSize - ZlbTrailer::Size;
    char bytes[ZlbTrailer::Size];
    if (!file.seek(m_trailerPos) || file.read(bytes, ZlbTrailer::Size) != ZlbTrailer::Size)
        fail("cannot read the archive trailer");
    const ZlbTrailer trailer = ZlbTrailer::fromBytes(bytes);
    m_crc = trailer.crc;
    if (trailer.count < 0)
        fail("the archive trailer gives a negative entry count (" + std::to_string(trailer.count) +
             ")");
    // The size is tested here only for a compressed registry; a raw one must give exactly 0, which
    // a later test enforces.
    if (trailer.registryOffset < 0 || (trailer.registryCompressed != 0 && trailer.registrySize < 0))
        fail("the archive trailer gives a negative registry position");
    // The writer knows only these two forms, and gives no size to a raw
    // registry; anything else is a changed trailer, however the rest reads.
    if (trailer.registryCompressed > 1)
        fail("the archive trailer gives an unknown registry form (" +
             std::to_string(trailer.registryCompressed) + ")");
    if (trailer.registryCompressed == 0 && trailer.registrySize != 0)
        fail("the archive trailer gives a size (" + std::to_string(trailer.registrySize) +
             ") to a raw registry");
    m_count = trailer.count;
    m_registryCompressed = trailer.registryCompressed != 0;
    return trailer;
}

// The trailer rule: the archive starts where data area and registry,
// counted back from the trailer, begin.
void ArchiveReader::locateArchive(const ZlbTrailer& trailer) {
    // The product is taken in 64 bits because a large count times 532 does not fit in 32. For a
    // 2,000-byte file with two raw records and a registry offset of 500, the trailer is at 1,964
    // and the registry takes 1,064 bytes, so the archive starts at 400 and the registry at 900.
    const std::int64_t registryLength = trailer.registryCompressed != 0
                                            ? std::int64_t(trailer.registrySize)
                                            : std::int64_t(trailer.count) * ZlbRecord::Size;
    m_archiveOffset = m_trailerPos - registryLength - trailer.registryOffset;
    if (m_archiveOffset < 0)
        fail("the archive trailer points before the start of the file; "
             "this is not an archive or it is damaged");
    m_dataAreaSize = trailer.registryOffset;
    m_registryPos = m_archiveOffset + trailer.registryOffset;
}

void ArchiveReader::visitRegistry(InputFile& file, const RecordVisitor& visit) const {
    try {
        forEachRegistryRecord(file, m_registryPos, m_trailerPos, m_count, m_registryCompressed,
                              [&](std::int32_t index, const char* bytes) {
                                  const ZlbRecord r = ZlbRecord::fromBytes(bytes);
                                  const ArchiveEntry e = checkedEntry(index, r);
                                  if (visit)
                                      visit(index, r, e);
                              });
    } catch (const FormatError& e) {
        // Only stream errors are reworded here. An ArchiveError from checkedEntry is no
        // FormatError and passes through with its own message.
        fail(std::string("the archive registry cannot be read: ") + e.what() +
             " (the trailer gives " + std::to_string(m_count) + " entries)");
    }
}

void ArchiveReader::forEachEntry(
    const std::function<void(int index, const ArchiveEntry&)>& visit) const {
    InputFile file;
    openFile(file);
    // The positions found by the constructor hold only for a file of the same length, so another
    // size ends the walk before they are used.
    if (file.size() != m_fileSize)
        fail("the file changed while it was read");
    visitRegistry(file,
                  [&](int index, const ZlbRecord&, const ArchiveEntry& e) { visit(index, e); });
}

ArchiveEntry ArchiveReader::checkedEntry(int index, const ZlbRecord& r) const {
    ArchiveEntry info;
    // Name and path are filled in before any test, because the error messages below name the entry
    // through entryLabel.
    info.name = r.fileName;
    info.path = r.filePath;
    // Only the value 1 means raw; 0 and every other value are read as a zlib stream.
    info.compressed = r.storedRaw != 1;
    info.crc = r.crc;
    if (r.fileSize < 0 || r.storedSize < 0 || r.dataOffset < 0)
        fail(entryLabel(index, info) + " has a negative size or offset");
    // The sum is widened because two large 32-bit fields would overflow. An entry may end exactly
    // at the end of the area: with 150 bytes of data, offset 100 and stored size 50 pass, while 51
    // fails.
    if (std::int64_t(r.dataOffset) + r.storedSize > m_dataAreaSize)
        fail(entryLabel(index, info) + " lies outside the data area");
    if (!info.compressed && r.storedSize != r.fileSize)
        fail(entryLabel(index, info) + " is stored raw but its two sizes differ (" +
             std::to_string(r.fileSize) + ", " + std::to_string(r.storedSize) + ")");
    info.size = static_cast<std::uint32_t>(r.fileSize);
    info.storedSize = static_cast<std::uint32_t>(r.storedSize);
    // The registry counts from the start of the archive; from here on the offset counts from the
    // start of the file, so bytes in front of the archive need no further thought.
    info.offset = m_archiveOffset + r.dataOffset;
    return info;
}

// Scans from the front, so of several names that differ only in ASCII case the first one wins.
int ArchiveReader::indexOf(std::string_view name) const {
    const std::string key = asciiLower(std::string(name));
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == key)
            return int(i);
    return -1;
}

void ArchiveReader::readEntryTo(int index, const ByteSink& sink) const {
    // With Entries::Check the list is empty, so every index is refused here.
    if (index < 0 || std::size_t(index) >= m_entries.size())
        fail("there is no entry " + std::to_string(index + 1));
    readEntryTo(index, m_entries[std::size_t(index)], sink);
}

// Both the raw and the compressed path feed the local sink, which updates the CRC and then passes
// the bytes on. The CRC can be compared only after the last piece, so a mismatch is reported when
// the caller already has the content. With an empty `out` the entry is checked and its bytes are
// dropped.
void ArchiveReader::readEntryTo(int index, const ArchiveEntry& e, const ByteSink& out) const {
    uLong crc = crc32(0L, Z_NULL, 0);
    auto sink = [&](const char* data, std::int64_t size) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size));
        try {
            if (out)
                out(data, size);
        } catch (const SinkError& err) {
            // Turning the error into an ArchiveError here also carries it past the FormatError
            // handler below, so a failed output is not reported as damage to the entry.
            fail(entryLabel(index, e) + ": cannot be written out: " + err.what());
        }
    };
    // An empty raw entry has nothing to read, and no zlib stream is shorter
    // than its 2-byte header and 4-byte check value: an archive of a great
    // many such records is checked without opening the file for each.
    if (e.compressed && e.storedSize < 6)
        fail(entryLabel(index, e) + " is damaged: the compressed data ends early");
    // A compressed entry of length 0 still goes through inflation, since its stored bytes must
    // form a complete stream.
    if (e.compressed || e.size > 0) {
        InputFile file;
        openFile(file);
        try {
            const std::int64_t end = e.offset + e.storedSize;
            if (e.compressed) {
                inflateRange(file, e.offset, end, e.size, sink);
            } else {
                if (!file.seek(e.offset))
                    throw FormatError("cannot seek to its data");
                std::vector<char> buffer(kBlockSize);
                std::int64_t left = e.size;
                while (left > 0) {
                    // An entry of 150,000 bytes is read as 65,536, 65,536 and 18,928.
                    const std::int64_t want = std::min<std::int64_t>(left, kBlockSize);
                    if (file.read(buffer.data(), want) != want)
                        throw FormatError("the file ends inside its data");
                    sink(buffer.data(), want);
                    left -= want;
                }
            }
        } catch (const FormatError& err) {
            fail(entryLabel(index, e) + " is damaged: " + err.what());
        }
    }
    // An empty raw entry skips the reading above and keeps the starting value, so its registry CRC
    // must be 0.
    if (static_cast<std::uint32_t>(crc) != e.crc)
        fail(entryLabel(index, e) + " is damaged: its CRC is " +
             hex8(static_cast<std::uint32_t>(crc)) + ", the registry says " + hex8(e.crc));
}

std::string ArchiveReader::readEntry(int index) const {
    std::string bytes;
    // Reserve only what the stored bytes can honestly inflate to; the
    // stated size alone comes from the file.
    if (index >= 0 && std::size_t(index) < m_entries.size()) {
        const ArchiveEntry& e = m_entries[std::size_t(index)];
        // Ten stored bytes allow up to 10,384 bytes to be reserved. A compressed entry that states
        // more is refused later by the same bound in inflateRange.
        if (std::int64_t(e.size) <= std::int64_t(e.storedSize) * kMaxInflateRatio + 64)
            bytes.reserve(e.size);
    }
    readEntryTo(
        index, [&](const char* data, std::int64_t size) { bytes.append(data, std::size_t(size)); });
    return bytes;
}

std::string ArchiveReader::readEntry(int index, std::int64_t maxSize) const {
    // A bad index is let through on purpose of the message: readEntry reports it. A size equal to
    // maxSize is still accepted.
    if (index >= 0 && std::size_t(index) < m_entries.size() &&
        std::int64_t(m_entries[std::size_t(index)].size) > maxSize)
        fail(entryLabel(index, m_entries[std::size_t(index)]) + " is " +
             std::to_string(m_entries[std::size_t(index)].size) + " bytes long; more than " +
             std::to_string(maxSize) + " bytes are not read");
    return readEntry(index);
}

bool ArchiveReader::verifyArchiveCrc(const std::atomic<bool>* cancelled) const {
    InputFile file;
    openFile(file);
    std::uint32_t crc = 0;
    bool stopped = false;
    try {
        // The range stops before the trailer, which holds the CRC itself, and leaves out whatever
        // precedes the archive.
        crc = crcOfRange(file, m_archiveOffset, m_trailerPos, kBlockSize, cancelled, &stopped);
    } catch (const FormatError& e) {
        fail(std::string("the archive cannot be read: ") + e.what());
    }
    // This must come before the comparison: a cancelled run has a CRC of only part of the range.
    if (stopped)
        return false;
    if (crc != m_crc)
        fail("the archive CRC is " + hex8(crc) + " but the trailer says " + hex8(m_crc) +
             "; the archive is damaged");
    return true;
}

} // namespace parvell::show
