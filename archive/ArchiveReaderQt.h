#pragma once

#include "showcore/ArchiveReader.h"

#include <QList>
#include <QString>

#include <functional>

class QIODevice;

namespace parvell {

// The core's error: "PATH: what is wrong".
using ArchiveError = show::ArchiveError;

struct ArchiveEntryInfo {
    QString name;      // the stored name, decoded as a file name
    qint64 offset = 0; // absolute position of the stored bytes in the file
    quint32 size = 0;  // length of the content
    quint32 storedSize = 0;
    bool compressed = false;
    quint32 crc = 0;
    QString path; // stored directory part; empty unless paths were saved
};

// Makes a stored name safe to print on a terminal: C0 controls, DEL and C1
// controls become \xNN, so a hostile name cannot send escape sequences.
QString printableName(const QString& name);

// Whether a stored name holds any character that printableName escapes.
bool hasControlCharacters(const QString& name);

// The engine core's archive reader (showcore/ArchiveReader.h) for Qt code:
// names as QString, file names as Qt spells them, contents into a
// QByteArray or any QIODevice. Every check is the core's.
class ArchiveReader {
public:
    using Entries = show::ArchiveReader::Entries;

    // Finds the archive at the end of `path` (a bare archive or any bytes
    // followed by one, such as a built screensaver) by the trailer rule;
    // reads and checks trailer and registry. Throws ArchiveError whose text
    // names what is wrong.
    explicit ArchiveReader(const QString& path, Entries entries = Entries::Keep);

    // Every entry with Entries::Keep; empty with Entries::Check.
    const QList<ArchiveEntryInfo>& entries() const { return m_entries; }

    int entryCount() const { return m_core.entryCount(); }

    // Calls `visit` with each entry in archive order, read once more from
    // the registry. Throws ArchiveError when the file no longer reads as it
    // did when it was opened (anything `visit` throws passes through).
    void forEachEntry(const std::function<void(int index, const ArchiveEntryInfo&)>& visit) const;

    // ASCII case-insensitive look-up of an entry's name; -1 if absent.
    // Needs Entries::Keep.
    int indexOf(const QString& name) const;

    // Reads, inflates and checks size and CRC of one entry. Thread-safe:
    // each call opens its own file handle, so a worker thread can use it.
    // Needs Entries::Keep.
    QByteArray readEntry(int index) const;

    // The same, but an entry whose stated size is above `maxSize` is refused
    // with an ArchiveError before anything is read, so that reading a small
    // text (the show's "Options.ini") cannot be made to take much memory.
    QByteArray readEntry(int index, qint64 maxSize) const;

    // The same, written to `out` piece by piece so that memory stays bounded
    // for large entries. On an error part of the content may have been
    // written already. Nothing is inflated beyond the stated size.
    void readEntryTo(int index, QIODevice& out) const;

    // The same for an entry handed out by forEachEntry.
    void readEntryTo(int index, const ArchiveEntryInfo& entry, QIODevice& out) const;

    // The archive-wide CRC of the trailer; throws ArchiveError.
    void verifyArchiveCrc() const;

    // Where the archive starts in the file.
    qint64 archiveOffset() const { return m_core.archiveOffset(); }

    const QString& fileName() const { return m_path; }

    // The reader underneath, for code that needs no Qt types.
    const show::ArchiveReader& core() const { return m_core; }

    // A file name as the core opens it.
    static std::filesystem::path nativePath(const QString& path);

private:
    QString m_path;
    show::ArchiveReader m_core;
    QList<ArchiveEntryInfo> m_entries;
};

} // namespace parvell
