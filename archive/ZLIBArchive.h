#pragma once

// TZLBArchive writes and opens archives: a data area of stored files, a
// registry of 532-byte records and a 36-byte trailer (see ArchiveFormat.h).
// Reading entries back is left to ArchiveReader. AddFiles deflates on
// several threads (EntryPipeline.h) and writes each file's stream straight
// into the new archive, so memory stays within a fixed number of blocks in
// flight whatever the sizes of the files.

#include "archive/ArchiveFormat.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class QFile;
class QIODevice;

namespace parvell::zlb {
class ArchiveOutput;
}

enum class TFileCompressionLevel : quint8 { fcNone, fcFastest, fcDefault, fcMaximum };

// Why AddFiles left a listed file out of the archive.
enum class TLeftOutReason : quint8 {
    Missing,         // no such file (an empty path or a broken link included)
    Folder,          // a folder, while RecursePaths is off
    NotARegularFile, // a pipe, a device, a socket
    Unreadable,      // it could not be opened, or not read to its end
    TooLarge,        // 2 GiB or more
    ArchiveFull,     // storing it would make the archive 2 GiB or more
};

// Why the last AddFiles did not write the archive.
enum class TArchiveWriteFailure : quint8 {
    None,                 // it was written (or AddFiles never ran)
    NoTemporaryFile,      // no temporary file to build the new archive in
    OldEntriesUnreadable, // the entries already in the archive could not be carried over
    WriteFailed,          // the new archive could not be written, e.g. a full disk
    NotMovedIntoPlace,    // the new archive could not take the archive's name
    Interrupted,          // an event handler threw
};

struct TArchiveWriteResult {
    TArchiveWriteFailure Failure = TArchiveWriteFailure::None;
    QString SystemError; // the system's own words for the failure, when it gave any
    bool Written() const { return Failure == TArchiveWriteFailure::None; }
};

// The one exception type of the component; what() is one of its fixed texts.
class EZLBArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A temporary file could not be made or opened.
class EZLBFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TZLBArchive : public QObject {
public:
    using TProgressEvent = std::function<void(const QString& Msg, int Percentage)>;
    using TErrorLogEvent = std::function<void(const QString& Msg)>;
    using TNotifyEvent = std::function<void()>;
    using TFileLeftOutEvent = std::function<void(const QString& path, TLeftOutReason reason)>;
    using TFileBytesEvent = std::function<void(const QString& path, qint64 done, qint64 size)>;

    explicit TZLBArchive(QObject* owner = nullptr);
    ~TZLBArchive() override;
    TZLBArchive(const TZLBArchive&) = delete;
    TZLBArchive& operator=(const TZLBArchive&) = delete;

    void CreateArchive(const QString& FileName);
    bool OpenArchive(const QString& FileName);
    void CloseArchive();
    void AddFiles(QStringList& fileList);
    qint32 IndexOf(const QString& Name) const;
    TZLBEntry GetEntry(qint32 Index) const;
    int Count() const { return static_cast<int>(m_entries.size()); }

    // CRC-32 of a device's bytes except its last `Tail` bytes.
    quint32 CalcCRC(QIODevice& stream, qint32 Tail) const;

    const QString& ArchiveFileName() const { return m_archiveFileName; }
    bool NewArchive() const { return m_newArchive; }

    // How the last AddFiles ended. When it was not written, the archive on
    // disk and the entries are as they were before. (A throw from AddFiles
    // itself also sets NoTemporaryFile when that was the cause.)
    const TArchiveWriteResult& WriteResult() const { return m_writeResult; }

    TFileCompressionLevel CompressionLevel = TFileCompressionLevel::fcDefault;
    bool SavePaths = false;
    bool RecursePaths = false;
    // Threads that deflate while AddFiles runs; 0: the PARVELL_THREADS
    // environment variable, else one per core. The archive's bytes are the
    // same whatever the number; events still come from the calling thread.
    int Threads = 0;

    TNotifyEvent OnArchiveOpened;
    TErrorLogEvent OnErrorLogged;
    TProgressEvent OnProgress;
    // AddFiles leaves a file out: folders first, as they are taken out of the
    // list, then each file right after OnErrorLogged's message about it.
    // OnErrorLogged's texts are for people; this is for programs.
    TFileLeftOutEvent OnFileLeftOut;
    // AddFiles' progress in bytes: with each "Updating" progress event, and
    // once more with `done` equal to `size` when the file is finished
    // (stored or left out after it was opened).
    TFileBytesEvent OnFileBytes;

    // The entry record that AddFiles makes for `path`: name part and, when
    // paths are saved, directory part, each cut to 255 bytes.
    static TZLBEntry recordFor(const QString& path, bool savePaths);

    // zlib's level for one of ours.
    static int zlibLevel(TFileCompressionLevel level);

protected:
    virtual QString GetTempFile();
    virtual void ScanDirectory(const QString& Dir, QStringList& FileList);

private:
    // What the progress events describe. Numbered as they always were; 1 and
    // 3 were never used.
    enum class TProgressStep : quint8 {
        ReadingRegistry = 0,
        AddingFile = 2,
        WritingRegistry = 4,
        Closed = 5,
    };

    void beginStep(TProgressStep step, qint64 total, const QString& text);
    void DoProgress();
    void logError(const QString& msg);
    QByteArray keyFor(const QString& name) const;

    // OpenArchive's steps; each throws its own fixed text.
    void forgetArchive();
    void openArchiveFile(QFile& file);
    bool readSoundTrailer(QFile& file);
    void readRegistry(QFile& file);

    // AddFiles' steps.
    class AddingEvents;
    QStringList takeFoldersOut(QStringList& fileList);
    void carryOverOldEntries(parvell::zlb::ArchiveOutput& output);
    void addListed(QStringList& fileList, parvell::zlb::ArchiveOutput& output);
    bool leavesRoomForRegistry(qint64 dataEnd) const;
    void reportLeftOut(const QString& path, TLeftOutReason reason);
    void finishArchive(parvell::zlb::ArchiveOutput& output);
    void WriteRegistry(parvell::zlb::ArchiveOutput& output);
    void reopen();

    bool m_newArchive = false;
    bool m_destroying = false;
    QString m_archiveFileName;
    TZLBTrailer m_trailer;
    QList<TZLBEntry> m_entries;
    TArchiveWriteResult m_writeResult;

    TProgressStep m_progressStep = TProgressStep::Closed;
    QString m_progressText;
    qint64 m_progressMax = 0;
    qint64 m_progressPos = 0;
};
