/*
 * Puts Qt types around the core archive reader, which does the parsing, checking and inflating.
 * Opening builds the core reader first and then copies its entries into Qt form, so look-ups and
 * reads by index go straight to the core. Names cross the border through Qt's file name coding,
 * and content comes back through a callback that feeds a device or a byte array. Errors travel as
 * exceptions.
 */
#include "archive/ArchiveReaderQt.h"

#include "showcore/PrintableName.h"

#include <QFile>
#include <QIODevice>

namespace parvell {

namespace {

QString decoded(const std::string& bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

std::string encoded(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

ArchiveEntryInfo toInfo(const show::ArchiveEntry& e) {
    ArchiveEntryInfo info;
    info.name = decoded(e.name);
    info.path = decoded(e.path);
    info.offset = e.offset;
    info.size = e.size;
    info.storedSize = e.storedSize;
    info.compressed = e.compressed;
    info.crc = e.crc;
    return info;
}

show::ArchiveEntry toCore(const ArchiveEntryInfo& info) {
    show::ArchiveEntry e;
    e.name = encoded(info.name);
    e.path = encoded(info.path);
    e.offset = info.offset;
    e.size = info.size;
    e.storedSize = info.storedSize;
    e.compressed = info.compressed;
    e.crc = info.crc;
    return e;
}

// Hands content on to a device; a device that does not take it all says why.
show::ByteSink deviceSink(QIODevice& out) {
    // The lambda keeps a reference, so the device must outlive the sink. A short write counts as
    // failure: 1000 bytes taken of 4096 throws.
    return [&out](const char* data, std::int64_t size) {
        if (out.write(data, size) != size)
            throw show::SinkError(out.errorString().toStdString());
    };
}

} // namespace

QString printableName(const QString& name) {
    if (!hasControlCharacters(name))
        return name;
    return QString::fromStdString(show::printableName(name.toStdString()));
}

bool hasControlCharacters(const QString& name) {
    return show::hasControlCharacters(name.toStdString());
}

std::filesystem::path ArchiveReader::nativePath(const QString& path) {
#ifdef _WIN32
    // The wide form keeps characters that the narrow code page cannot hold.
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(encoded(path));
#endif
}

ArchiveReader::ArchiveReader(const QString& path, Entries entries)
    : m_path(path), m_core(nativePath(path), entries) {
    m_entries.reserve(qsizetype(m_core.entries().size()));
    for (const show::ArchiveEntry& e : m_core.entries())
        m_entries.append(toInfo(e));
}

void ArchiveReader::forEachEntry(
    const std::function<void(int index, const ArchiveEntryInfo&)>& visit) const {
    // Each info is a temporary that ends with its visit, so a visitor that needs it later must
    // copy it.
    m_core.forEachEntry([&](int index, const show::ArchiveEntry& e) { visit(index, toInfo(e)); });
}

int ArchiveReader::indexOf(const QString& name) const {
    return m_core.indexOf(encoded(name));
}

void ArchiveReader::readEntryTo(int index, QIODevice& out) const {
    m_core.readEntryTo(index, deviceSink(out));
}

void ArchiveReader::readEntryTo(int index, const ArchiveEntryInfo& entry, QIODevice& out) const {
    m_core.readEntryTo(index, toCore(entry), deviceSink(out));
}

QByteArray ArchiveReader::readEntry(int index) const {
    QByteArray bytes;
    bytes.reserve(qsizetype(m_core.reserveFor(index)));
    // If the core throws midway, the partly filled array is destroyed and the caller gets no
    // truncated content.
    m_core.readEntryTo(index, [&bytes](const char* data, std::int64_t size) {
        bytes.append(data, qsizetype(size));
    });
    return bytes;
}

QByteArray ArchiveReader::readEntry(int index, qint64 maxSize) const {
    // Must come before the read, which reserves memory for the entry first.
    m_core.checkEntrySize(index, maxSize);
    return readEntry(index);
}

void ArchiveReader::verifyArchiveCrc() const {
    m_core.verifyArchiveCrc();
}

} // namespace parvell
