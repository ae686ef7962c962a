#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

class QFile;
class QIODevice;
struct TZLBEntry;
struct TZLBTrailer;

namespace parvell {

class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ArchiveEntryInfo {
    QString name;      // the stored name, decoded as a file name
    qint64 offset = 0; // absolute position of the stored bytes in the file
    quint32 size = 0;  // length of the content
    quint32 storedSize = 0;
    bool compressed = false;
    quint32 crc = 0;
    QString path; // stored directory part; empty unless paths were saved
};

// Reads an archive without a window and without the component's events.
// Every count, offset and size taken from the file is checked before use,
// so a damaged or hostile file gives an ArchiveError and nothing worse.
class ArchiveReader {
public:
    // Finds the archive at the end of `path` (a bare archive or any bytes
    // followed by one, such as a built screensaver) by the trailer rule;
    // reads and checks trailer and registry. Throws ArchiveError whose text
    // names what is wrong.
    explicit ArchiveReader(const QString& path);

    const QList<ArchiveEntryInfo>& entries() const { return m_entries; }

    // ASCII case-insensitive look-up of an entry's name; -1 if absent.
    int indexOf(const QString& name) const;

    // Reads, inflates and checks size and CRC of one entry. Thread-safe:
    // each call opens its own file handle, so a worker thread can use it.
    QByteArray readEntry(int index) const;

    // The same, written to `out` piece by piece so that memory stays bounded
    // for large entries. On an error part of the content may have been
    // written already.
    void readEntryTo(int index, QIODevice& out) const;

    // The archive-wide CRC of the trailer; throws ArchiveError.
    void verifyArchiveCrc() const;

    // Where the archive starts in the file.
    qint64 archiveOffset() const { return m_archiveOffset; }

    const QString& fileName() const { return m_path; }

private:
    // The constructor's steps, in order; each throws ArchiveError.
    void openArchiveFile(QFile& file);
    TZLBTrailer readTrailer(QFile& file);
    void locateArchive(const TZLBTrailer& trailer);
    void readEntries(QFile& file, const TZLBTrailer& trailer);
    ArchiveEntryInfo checkedEntry(int index, const TZLBEntry& record) const;

    QString m_path;
    qint64 m_fileSize = 0;
    qint64 m_archiveOffset = 0;
    qint64 m_dataAreaSize = 0;
    qint64 m_trailerPos = 0;
    quint32 m_crc = 0;
    QList<ArchiveEntryInfo> m_entries;
    QList<QByteArray> m_keys; // lowered raw names, for indexOf
};

} // namespace parvell
