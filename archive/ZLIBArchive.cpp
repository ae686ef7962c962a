#include "archive/ZLIBArchive.h"

#include "archive/ArchiveOutput.h"
#include "archive/EntryPipeline.h"
#include "archive/ParallelDeflate.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <zlib.h>

#include <cerrno>
#include <cstdio>

namespace {

using parvell::zlb::ArchiveOutput;
using parvell::zlb::FormatError;
using parvell::zlb::OutputWriteError;

const char* const kNoArchive = "No archive is currently open";
const char* const kFileExists = "File already exists";
const char* const kNotFound = "Archive file not found";
const char* const kCorrupted = "The archive file appears to be corrupted";
const char* const kNoFileList = "Unable to read archive file list";
const char* const kOutOfBounds = "Index out of bounds";

QString unableToOpen(const QString& path) {
    return QStringLiteral("Unable to open file (%1)").arg(path);
}

// OnErrorLogged's text for a file left out; a folder is left out without one.
QString leftOutMessage(const QString& path, TLeftOutReason reason) {
    switch (reason) {
    case TLeftOutReason::TooLarge:
        return QStringLiteral("%1 is too large for the archive: files of 2 GiB or more "
                              "cannot be stored")
            .arg(path);
    case TLeftOutReason::ArchiveFull:
        return QStringLiteral("%1 is left out: it would make the archive larger than 2 GiB")
            .arg(path);
    case TLeftOutReason::Missing:
    case TLeftOutReason::Folder:
    case TLeftOutReason::NotARegularFile:
    case TLeftOutReason::Unreadable:
        break;
    }
    return unableToOpen(path);
}

// A step of AddFiles that failed, with the system's words for it.
class WriteStepError : public FormatError {
public:
    WriteStepError(TArchiveWriteFailure failure, QString systemError)
        : FormatError("the archive could not be written"), result{failure, std::move(systemError)} {
    }
    TArchiveWriteResult result;
};

// A file for the archive's own temporary data. It is opened unbuffered and
// writes all it is given or fails with the system's reason: a buffered file
// takes a write that fills the disk and tells only later, and a short write
// would leave its error text at "Unknown error".
class CheckedFile : public QFile {
public:
    using QFile::QFile;
    bool openForWork() {
        return open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered);
    }

protected:
    qint64 writeData(const char* data, qint64 len) override {
        qint64 done = 0;
        while (done < len) {
            // A short write is retried, so that the failing call sets the
            // error with its own reason.
            const qint64 n = QFile::writeData(data + done, len - done);
            if (n <= 0)
                return -1;
            done += n;
        }
        return done;
    }
};

// Deletes a temporary file however the operation that made it ends.
class TempFileGuard {
public:
    explicit TempFileGuard(QString path) : m_path(std::move(path)) {}
    ~TempFileGuard() {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    void release() { m_path.clear(); }
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;

private:
    QString m_path;
};

void copyBytes(QIODevice& from, qint64 length, QIODevice& to) {
    QByteArray buffer(parvell::zlb::BlockSize, Qt::Uninitialized);
    while (length > 0) {
        const qint64 want = std::min<qint64>(length, buffer.size());
        if (from.read(buffer.data(), want) != want)
            throw FormatError("read failed: " + from.errorString().toStdString());
        if (to.write(buffer.constData(), want) != want)
            throw FormatError("write failed: " + to.errorString().toStdString());
        length -= want;
    }
}

// Puts the finished temporary file in the archive's place in one step, so
// that a failure never leaves the user with neither the old nor the new
// archive. Across file systems a rename cannot work, so the bytes are copied
// into a sibling file that is then renamed into place.
void replaceFile(const QString& source, const QString& target) {
    const auto failed = [](const QString& systemError) {
        return WriteStepError(TArchiveWriteFailure::NotMovedIntoPlace, systemError);
    };
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) ==
        0)
        return;
    if (errno != EXDEV)
        throw failed(qt_error_string(errno));
    QFile in(source);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly))
        throw failed(in.errorString());
    if (!out.open(QIODevice::WriteOnly))
        throw failed(out.errorString());
    try {
        copyBytes(in, in.size(), out);
    } catch (const FormatError&) {
        throw failed(in.error() != QFileDevice::NoError ? in.errorString() : out.errorString());
    }
    if (!out.commit())
        throw failed(out.errorString());
    in.close();
    QFile::remove(source);
}

} // namespace

TZLBArchive::TZLBArchive(QObject* owner) : QObject(owner) {}

TZLBArchive::~TZLBArchive() {
    m_destroying = true;
    if (!m_archiveFileName.isEmpty())
        CloseArchive();
}

int TZLBArchive::zlibLevel(TFileCompressionLevel level) {
    switch (level) {
    case TFileCompressionLevel::fcNone:
        return 0;
    case TFileCompressionLevel::fcFastest:
        return 1;
    case TFileCompressionLevel::fcDefault:
        return Z_DEFAULT_COMPRESSION;
    case TFileCompressionLevel::fcMaximum:
        return 9;
    }
    return Z_DEFAULT_COMPRESSION;
}

TZLBEntry TZLBArchive::recordFor(const QString& path, bool savePaths) {
    TZLBEntry e;
    e.FileName = parvell::zlb::cutName(QFile::encodeName(parvell::zlb::namePart(path)));
    if (savePaths)
        e.FilePath = parvell::zlb::cutName(QFile::encodeName(parvell::zlb::directoryPart(path)));
    return e;
}

void TZLBArchive::CreateArchive(const QString& FileName) {
    CloseArchive();
    if (FileName.isEmpty())
        return;
    if (QFileInfo(FileName).exists() || QFileInfo(FileName).isSymLink())
        throw EZLBArchiveError(kFileExists);
    m_archiveFileName = FileName;
    m_newArchive = true;
    if (OnArchiveOpened)
        OnArchiveOpened();
}

bool TZLBArchive::OpenArchive(const QString& FileName) {
    CloseArchive();
    if (FileName.isEmpty())
        return false;
    m_archiveFileName = FileName;
    QFile file(FileName);
    openArchiveFile(file);
    if (!readSoundTrailer(file)) {
        forgetArchive();
        throw EZLBArchiveError(kCorrupted);
    }
    try {
        readRegistry(file);
        file.close();
        if (OnArchiveOpened)
            OnArchiveOpened();
    } catch (...) {
        file.close();
        CloseArchive();
        throw EZLBArchiveError(kNoFileList);
    }
    m_progressStep = TProgressStep::Closed;
    DoProgress();
    return true;
}

// Lets go of a half-opened archive without a word.
void TZLBArchive::forgetArchive() {
    m_archiveFileName.clear();
    m_entries.clear();
    m_trailer = TZLBTrailer();
    m_newArchive = false;
}

void TZLBArchive::openArchiveFile(QFile& file) {
    const QString name = file.fileName();
    if (!QFileInfo(name).isFile()) {
        forgetArchive();
        throw EZLBArchiveError(kNotFound);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        forgetArchive();
        throw EZLBArchiveError(unableToOpen(name).toStdString());
    }
}

// Reads the trailer and checks it against the CRC of all that precedes it.
// A file too short for a trailer is not taken for an empty archive.
bool TZLBArchive::readSoundTrailer(QFile& file) {
    const qint64 size = file.size();
    if (size < TZLBTrailer::Size)
        return false;
    try {
        const quint32 crc = CalcCRC(file, TZLBTrailer::Size);
        file.seek(size - TZLBTrailer::Size);
        const QByteArray bytes = file.read(TZLBTrailer::Size);
        if (bytes.size() != TZLBTrailer::Size)
            return false;
        m_trailer = TZLBTrailer::fromBytes(bytes.constData());
        return crc == m_trailer.CRC;
    } catch (const FormatError&) {
        return false;
    }
}

void TZLBArchive::readRegistry(QFile& file) {
    const bool compressed = m_trailer.RegistryCompressed != 0;
    std::function<void(qint64)> onPiece;
    if (compressed) {
        beginStep(TProgressStep::ReadingRegistry,
                  qint64(std::max(m_trailer.Count, 0)) * TZLBEntry::RecordSize,
                  QStringLiteral("Extracting archive registry"));
        onPiece = [this](qint64 got) {
            m_progressPos += got;
            DoProgress();
        };
    }
    const QByteArray registry = parvell::zlb::readRegistryBytes(
        file, m_trailer.RegistryOffset, file.size() - TZLBTrailer::Size, m_trailer.Count,
        compressed, onPiece);
    m_entries.reserve(m_trailer.Count);
    for (qint32 i = 0; i < m_trailer.Count; ++i)
        m_entries.append(
            TZLBEntry::fromBytes(registry.constData() + qint64(i) * TZLBEntry::RecordSize));
}

void TZLBArchive::CloseArchive() {
    m_entries.clear();
    m_newArchive = false;
    m_trailer = TZLBTrailer();
    m_archiveFileName.clear();
    m_progressStep = TProgressStep::Closed;
    DoProgress();
}

QByteArray TZLBArchive::keyFor(const QString& name) const {
    // On this system "/" is the only separator and has no drive prefix, so
    // the key is the directory part followed by the name part: the name.
    return parvell::zlb::asciiLower(QFile::encodeName(name));
}

qint32 TZLBArchive::IndexOf(const QString& Name) const {
    if (m_archiveFileName.isEmpty())
        throw EZLBArchiveError(kNoArchive);
    const QByteArray key = keyFor(Name);
    for (qint32 i = 0; i < m_entries.size(); ++i) {
        const TZLBEntry& e = m_entries[i];
        if (parvell::zlb::asciiLower(e.FilePath + e.FileName) == key)
            return i;
    }
    return -1;
}

TZLBEntry TZLBArchive::GetEntry(qint32 Index) const {
    if (Index < 0 || Index >= m_entries.size())
        throw EZLBArchiveError(kOutOfBounds);
    return m_entries[Index];
}

quint32 TZLBArchive::CalcCRC(QIODevice& stream, qint32 Tail) const {
    return parvell::zlb::crcOfRange(stream, 0, stream.size() - Tail, 10240);
}

QString TZLBArchive::GetTempFile() {
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/ZLB-XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        throw EZLBFileError(QStringLiteral("Unable to create a temporary file in %1: %2")
                                .arg(QDir::tempPath(), file.errorString())
                                .toStdString());
    return file.fileName();
}

void TZLBArchive::ScanDirectory(const QString& Dir, QStringList& FileList) {
    QString dir = Dir;
    if (dir.endsWith(QLatin1Char('/')) && dir.size() > 1)
        dir.chop(1);
    const QString prefix = dir == QLatin1String("/") ? dir : dir + QLatin1Char('/');
    QStringList local;
    const QFileInfoList found = QDir(dir).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& info : found) {
        const QString path = prefix + info.fileName();
        if (!info.isDir()) {
            local.append(path);
            continue;
        }
        // A linked folder may lead back up the tree; following it could
        // never end.
        if (info.isSymLink())
            continue;
        if (RecursePaths)
            ScanDirectory(path, FileList);
        else if (SavePaths)
            local.append(path);
    }
    FileList.append(local);
}

void TZLBArchive::beginStep(TProgressStep step, qint64 total, const QString& text) {
    m_progressStep = step;
    m_progressMax = total;
    m_progressPos = 0;
    m_progressText = text;
}

void TZLBArchive::DoProgress() {
    if (m_destroying || !OnProgress)
        return;
    if (m_progressStep == TProgressStep::Closed)
        OnProgress(m_archiveFileName, 0);
    else
        OnProgress(m_progressText, parvell::zlb::percentage(m_progressPos, m_progressMax));
}

void TZLBArchive::logError(const QString& msg) {
    if (OnErrorLogged)
        OnErrorLogged(msg);
}

void TZLBArchive::AddFiles(QStringList& fileList) {
    m_writeResult = TArchiveWriteResult();
    if (m_archiveFileName.isEmpty())
        throw EZLBArchiveError(kNoArchive);
    const QStringList folders = takeFoldersOut(fileList);

    QString tempName;
    try {
        tempName = GetTempFile();
    } catch (...) {
        m_writeResult.Failure = TArchiveWriteFailure::NoTemporaryFile;
        throw;
    }
    TempFileGuard tempGuard(tempName);
    CheckedFile file(tempName);
    if (!file.openForWork()) {
        m_writeResult = {TArchiveWriteFailure::NoTemporaryFile, file.errorString()};
        throw EZLBFileError(QStringLiteral("Unable to open %1: %2")
                                .arg(tempName, file.errorString())
                                .toStdString());
    }
    ArchiveOutput output(file);

    // Failures stay inside: until the replacement the archive is as it was.
    const QList<TZLBEntry> entriesBefore = m_entries;
    try {
        for (const QString& folder : folders)
            if (OnFileLeftOut)
                OnFileLeftOut(folder, TLeftOutReason::Folder);
        carryOverOldEntries(output);
        addListed(fileList, output);
        finishArchive(output);
        replaceFile(tempName, m_archiveFileName);
        tempGuard.release();
    } catch (const WriteStepError& e) {
        m_writeResult = e.result;
    } catch (const OutputWriteError&) {
        m_writeResult = {TArchiveWriteFailure::WriteFailed, file.errorString()};
    } catch (...) {
        m_writeResult.Failure = TArchiveWriteFailure::Interrupted;
    }
    if (!m_writeResult.Written()) {
        file.close();
        m_entries = entriesBefore;
        return;
    }
    reopen();
}

// Folders are never stored: with RecursePaths what they hold is put at the
// end of the list; either way they are taken out, and returned.
QStringList TZLBArchive::takeFoldersOut(QStringList& fileList) {
    QStringList folders;
    for (int i = 0; i < fileList.size();) {
        if (!QFileInfo(fileList[i]).isDir()) {
            ++i;
            continue;
        }
        if (RecursePaths)
            ScanDirectory(fileList[i], fileList);
        else
            folders << fileList[i];
        fileList.removeAt(i);
    }
    return folders;
}

// The data area of an archive being added to comes first, byte for byte, so
// its entries keep their offsets.
void TZLBArchive::carryOverOldEntries(ArchiveOutput& output) {
    if (m_newArchive || m_trailer.RegistryOffset <= 0)
        return;
    QFile old(m_archiveFileName);
    if (!old.open(QIODevice::ReadOnly))
        throw WriteStepError(TArchiveWriteFailure::OldEntriesUnreadable, old.errorString());
    QByteArray buffer(parvell::zlb::BlockSize, Qt::Uninitialized);
    for (qint64 left = m_trailer.RegistryOffset; left > 0;) {
        const qint64 want = std::min<qint64>(left, buffer.size());
        if (old.read(buffer.data(), want) != want)
            throw WriteStepError(TArchiveWriteFailure::OldEntriesUnreadable, old.errorString());
        output.write(buffer.constData(), want);
        left -= want;
    }
}

// What the pipeline says about each listed file, turned into this
// component's events and records; the list loses each file once it is done.
class TZLBArchive::AddingEvents : public parvell::zlb::EntryEvents {
public:
    AddingEvents(TZLBArchive& archive, QStringList& fileList)
        : m_archive(archive), m_fileList(fileList) {}

    void starting(const QString& item) override {
        const QString storedKey = m_archive.SavePaths ? item : parvell::zlb::namePart(item);
        if (m_archive.OnErrorLogged && m_archive.IndexOf(storedKey) >= 0)
            m_archive.OnErrorLogged(QStringLiteral("%1 already exists in the archive").arg(item));
    }
    void storing(const QString& item, qint64 size) override {
        m_archive.beginStep(TProgressStep::AddingFile, size,
                            QStringLiteral("Updating %1").arg(item));
        m_opened = true;
    }
    void outputBlock(qint64 consumed) override {
        m_archive.m_progressPos = consumed;
        m_archive.DoProgress();
        bytes(consumed);
    }
    bool fits(qint64 dataEnd) override { return m_archive.leavesRoomForRegistry(dataEnd); }
    void leftOut(const QString& item, TLeftOutReason why) override {
        m_archive.reportLeftOut(item, why);
        finished();
    }
    void stored(const QString& item, const parvell::zlb::StoredEntry& entry) override {
        TZLBEntry record = recordFor(item, m_archive.SavePaths);
        record.CRC = entry.CRC;
        record.FileSize = static_cast<qint32>(entry.FileSize);
        record.DataOffset = static_cast<qint32>(entry.DataOffset);
        record.StoredSize = static_cast<qint32>(entry.StoredSize);
        record.StoredRaw = entry.Raw ? 1 : 0;
        record.Level = entry.Raw ? 0 : static_cast<quint8>(m_archive.CompressionLevel);
        m_archive.m_entries.append(record);
        finished();
    }

private:
    void bytes(qint64 done) {
        if (m_archive.OnFileBytes)
            m_archive.OnFileBytes(m_fileList.first(), done, m_archive.m_progressMax);
    }
    void finished() {
        if (m_opened)
            bytes(m_archive.m_progressMax);
        m_opened = false;
        m_fileList.removeFirst();
    }

    TZLBArchive& m_archive;
    QStringList& m_fileList;
    bool m_opened = false;
};

void TZLBArchive::addListed(QStringList& fileList, ArchiveOutput& output) {
    AddingEvents events(*this, fileList);
    const QStringList items = fileList;
    parvell::zlb::storeEntries(items, zlibLevel(CompressionLevel),
                               parvell::zlb::compressionThreads(Threads), output, events);
}

void TZLBArchive::reportLeftOut(const QString& path, TLeftOutReason reason) {
    logError(leftOutMessage(path, reason));
    if (OnFileLeftOut)
        OnFileLeftOut(path, reason);
}

// The registry still has to follow the data; room is kept for it so that no
// offset or size field of the finished archive can overflow.
bool TZLBArchive::leavesRoomForRegistry(qint64 dataEnd) const {
    const qint64 registryRoom =
        qint64(compressBound(static_cast<uLong>((m_entries.size() + 1) * TZLBEntry::RecordSize)));
    return dataEnd + registryRoom + TZLBTrailer::Size <= parvell::zlb::MaxArchiveSize;
}

void TZLBArchive::finishArchive(ArchiveOutput& output) {
    try {
        WriteRegistry(output);
    } catch (const FormatError&) {
        throw WriteStepError(TArchiveWriteFailure::WriteFailed, output.file().errorString());
    }
    output.file().close();
    if (output.file().error() != QFileDevice::NoError)
        throw WriteStepError(TArchiveWriteFailure::WriteFailed, output.file().errorString());
}

// The new archive is in place; a failed reopen leaves nothing open.
void TZLBArchive::reopen() {
    const QString path = m_archiveFileName;
    try {
        CloseArchive();
        OpenArchive(path);
    } catch (...) {
    }
}

void TZLBArchive::WriteRegistry(ArchiveOutput& output) {
    TZLBTrailer trailer;
    trailer.RegistryOffset = static_cast<qint32>(output.size());
    const ArchiveOutput::Mark registryStart = output.mark();
    QByteArray block;
    block.reserve(qint64(m_entries.size()) * TZLBEntry::RecordSize);
    for (const TZLBEntry& e : m_entries)
        block.append(e.toBytes());
    try {
        beginStep(TProgressStep::WritingRegistry, block.size(),
                  QStringLiteral("Writing archive registry"));
        QBuffer source(&block);
        source.open(QIODevice::ReadOnly);
        QByteArray stream;
        QBuffer sink(&stream);
        sink.open(QIODevice::WriteOnly);
        // Unlike the file steps this one has nothing else to count, so the
        // registry reports its real share of input consumed.
        parvell::zlb::deflateDevice(source, block.size(), sink, zlibLevel(CompressionLevel),
                                    [this](qint64 consumed) {
                                        m_progressPos = consumed;
                                        DoProgress();
                                    });
        output.write(stream);
        trailer.RegistrySize = static_cast<qint32>(stream.size());
        trailer.RegistryCompressed = 1;
    } catch (const OutputWriteError&) {
        throw;
    } catch (const FormatError&) {
        output.rewindTo(registryStart);
        output.write(block);
        trailer.RegistrySize = 0;
        trailer.RegistryCompressed = 0;
    }
    trailer.Count = static_cast<qint32>(m_entries.size());
    trailer.Tag = 1;
    trailer.CRC = output.crc();
    output.write(trailer.toBytes());
}
