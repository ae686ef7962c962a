#pragma once

// Stores the listed files one after the other into an archive's data area,
// deflated on several cores: while the oldest file's blocks are written out
// in order, the next blocks, of the same file or of the files after it, are
// read and deflated. Everything said about a file (the events below) is
// said in list order, from the calling thread, as if the files were stored
// one by one.

#include "archive/ZLIBArchive.h"

#include <QString>
#include <QStringList>

namespace parvell::zlb {

class ArchiveOutput;

struct StoredEntry {
    qint64 FileSize = 0;
    qint64 StoredSize = 0;
    qint64 DataOffset = 0; // from the output's first byte
    quint32 CRC = 0;       // of the file's bytes
    bool Raw = false;      // stored as it is: deflating did not make it smaller
};

// What the pipeline tells its owner, in this order for each file:
// starting; then either leftOut, or storing, outputBlock any number of
// times, and stored or leftOut.
class EntryEvents {
public:
    virtual ~EntryEvents() = default;
    virtual void starting(const QString& item) = 0;
    virtual void storing(const QString& item, qint64 size) = 0;
    // After each full 65,536 bytes of a file's stream written, except
    // while its last block is: the input bytes consumed so far.
    virtual void outputBlock(qint64 consumed) = 0;
    // Whether the data area may end at `dataEnd` and still leave room for
    // the registry and the trailer.
    virtual bool fits(qint64 dataEnd) = 0;
    virtual void leftOut(const QString& item, TLeftOutReason why) = 0;
    virtual void stored(const QString& item, const StoredEntry& entry) = 0;
};

// Stores `items` at `level` (zlib's numbering) with `threads` compressing
// threads. A file left out leaves no byte behind in the output. Throws
// OutputWriteError when the output cannot be written; whatever an event
// throws passes through, after the threads have stopped.
void storeEntries(const QStringList& items, int level, int threads, ArchiveOutput& out,
                  EntryEvents& events);

} // namespace parvell::zlb
