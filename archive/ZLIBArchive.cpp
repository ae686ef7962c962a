#include "archive/ZLIBArchive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

using parvell::zlb::FormatError;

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

TLeftOutReason whyNotAFile(const QFileInfo& info) {
    if (!info.exists())
        return TLeftOutReason::Missing;
    return info.isDir() ? TLeftOutReason::Folder : TLeftOutReason::NotARegularFile;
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

// Where a file's compressed stream waits until it is known to be shorter
// than the file: in memory for small files, else in a temporary file.
class CompressionBuffer {
public:
    void openInMemory() {
        m_device = std::make_unique<QBuffer>(&m_memory);
        m_device->open(QIODevice::ReadWrite);
    }
    void openFile(const QString& name) {
        m_guard.emplace(name);
        auto file = std::make_unique<CheckedFile>(name);
        if (!file->openForWork())
            throw WriteStepError(TArchiveWriteFailure::NoTemporaryFile, file->errorString());
        m_file = file.get();
        m_device = std::move(file);
    }
    QIODevice& device() { return *m_device; }
    // After a failure: when it was writing our own temporary file, that is
    // the failure to report, not the picture being stored.
    void throwIfWriteFailed() const {
        if (m_file && m_file->error() != QFileDevice::NoError)
            throw WriteStepError(TArchiveWriteFailure::WriteFailed, m_file->errorString());
    }

private:
    // In this order, so that the device is closed before its file is deleted.
    std::optional<TempFileGuard> m_guard;
    QByteArray m_memory;
    std::unique_ptr<QIODevice> m_device;
    QFile* m_file = nullptr;
};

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
    CheckedFile output(tempName);
    if (!output.openForWork()) {
        m_writeResult = {TArchiveWriteFailure::NoTemporaryFile, output.errorString()};
        throw EZLBFileError(QStringLiteral("Unable to open %1: %2")
                                .arg(tempName, output.errorString())
                                .toStdString());
    }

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
    } catch (...) {
        m_writeResult.Failure = TArchiveWriteFailure::Interrupted;
    }
    if (!m_writeResult.Written()) {
        output.close();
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
void TZLBArchive::carryOverOldEntries(QFile& output) {
    if (m_newArchive || m_trailer.RegistryOffset <= 0)
        return;
    QFile old(m_archiveFileName);
    if (!old.open(QIODevice::ReadOnly))
        throw WriteStepError(TArchiveWriteFailure::OldEntriesUnreadable, old.errorString());
    try {
        copyBytes(old, m_trailer.RegistryOffset, output);
    } catch (const FormatError&) {
        if (output.error() != QFileDevice::NoError)
            throw WriteStepError(TArchiveWriteFailure::WriteFailed, output.errorString());
        throw WriteStepError(TArchiveWriteFailure::OldEntriesUnreadable, old.errorString());
    }
}

void TZLBArchive::addListed(QStringList& fileList, QFile& output) {
    while (!fileList.isEmpty()) {
        const QString item = fileList.first();
        const QString storedKey = SavePaths ? item : parvell::zlb::namePart(item);
        if (OnErrorLogged && IndexOf(storedKey) >= 0)
            OnErrorLogged(QStringLiteral("%1 already exists in the archive").arg(item));
        std::optional<TLeftOutReason> leftOut;
        try {
            leftOut = addOneFile(item, output);
        } catch (const WriteStepError&) {
            throw;
        } catch (const std::exception&) {
            // Writing our own data failed: no fault of the picture.
            if (output.error() != QFileDevice::NoError)
                throw WriteStepError(TArchiveWriteFailure::WriteFailed, output.errorString());
            leftOut = TLeftOutReason::Unreadable;
        }
        if (leftOut)
            reportLeftOut(item, *leftOut);
        fileList.removeFirst();
    }
}

void TZLBArchive::reportLeftOut(const QString& path, TLeftOutReason reason) {
    logError(leftOutMessage(path, reason));
    if (OnFileLeftOut)
        OnFileLeftOut(path, reason);
}

std::optional<TLeftOutReason> TZLBArchive::addOneFile(const QString& item, QFile& output) {
    const QFileInfo info(item);
    if (!info.isFile())
        return whyNotAFile(info);
    QFile in(item);
    if (!in.open(QIODevice::ReadOnly))
        return TLeftOutReason::Unreadable;
    const qint64 fileSize = in.size();
    if (fileSize > parvell::zlb::MaxArchiveSize)
        return TLeftOutReason::TooLarge;

    CompressionBuffer buffer;
    if (fileSize > parvell::zlb::InMemoryLimit) {
        QString tempName;
        try {
            tempName = GetTempFile();
        } catch (const std::exception& e) {
            throw WriteStepError(TArchiveWriteFailure::NoTemporaryFile,
                                 QString::fromUtf8(e.what()));
        }
        buffer.openFile(tempName);
    } else {
        buffer.openInMemory();
    }
    qint64 compressedSize = 0;
    try {
        compressedSize = compress(in, fileSize, buffer.device(), item);
    } catch (const FormatError&) {
        buffer.throwIfWriteFailed();
        throw;
    }

    // A stream no shorter than the file is not worth it: the file is stored raw.
    const bool raw = compressedSize >= fileSize;
    const qint64 storedSize = raw ? fileSize : compressedSize;
    const qint64 dataOffset = output.pos();
    if (!leavesRoomForRegistry(dataOffset + storedSize))
        return TLeftOutReason::ArchiveFull;

    TZLBEntry record = recordFor(item, SavePaths);
    record.CRC = CalcCRC(in, 0);
    record.FileSize = static_cast<qint32>(fileSize);
    record.DataOffset = static_cast<qint32>(dataOffset);
    record.StoredSize = static_cast<qint32>(storedSize);
    record.StoredRaw = raw ? 1 : 0;
    record.Level = raw ? 0 : static_cast<quint8>(CompressionLevel);
    QIODevice& source = raw ? static_cast<QIODevice&>(in) : buffer.device();
    try {
        if (!source.seek(0))
            throw FormatError("cannot rewind");
        copyBytes(source, storedSize, output);
    } catch (const FormatError&) {
        buffer.throwIfWriteFailed();
        throw;
    }
    m_entries.append(record);
    return std::nullopt;
}

qint64 TZLBArchive::compress(QFile& in, qint64 size, QIODevice& out, const QString& item) {
    beginStep(TProgressStep::AddingFile, size, QStringLiteral("Updating %1").arg(item));
    return parvell::zlb::deflateDevice(in, size, out, zlibLevel(CompressionLevel),
                                       [this](qint64 consumed) {
                                           m_progressPos = consumed;
                                           DoProgress();
                                       });
}

// The registry still has to follow the data; room is kept for it so that no
// offset or size field of the finished archive can overflow.
bool TZLBArchive::leavesRoomForRegistry(qint64 dataEnd) const {
    const qint64 registryRoom =
        qint64(compressBound(static_cast<uLong>((m_entries.size() + 1) * TZLBEntry::RecordSize)));
    return dataEnd + registryRoom + TZLBTrailer::Size <= parvell::zlb::MaxArchiveSize;
}

void TZLBArchive::finishArchive(QFile& output) {
    try {
        WriteRegistry(output);
    } catch (const FormatError&) {
        throw WriteStepError(TArchiveWriteFailure::WriteFailed, output.errorString());
    }
    output.close();
    if (output.error() != QFileDevice::NoError)
        throw WriteStepError(TArchiveWriteFailure::WriteFailed, output.errorString());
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

void TZLBArchive::WriteRegistry(QFile& output) {
    TZLBTrailer trailer;
    trailer.RegistryOffset = static_cast<qint32>(output.pos());
    try {
        QByteArray block;
        block.reserve(qint64(m_entries.size()) * TZLBEntry::RecordSize);
        for (const TZLBEntry& e : m_entries)
            block.append(e.toBytes());
        beginStep(TProgressStep::WritingRegistry, block.size(),
                  QStringLiteral("Writing archive registry"));
        QBuffer source(&block);
        source.open(QIODevice::ReadOnly);
        // Unlike the file steps this one has nothing else to count, so the
        // registry reports its real share of input consumed.
        parvell::zlb::deflateDevice(source, block.size(), output, zlibLevel(CompressionLevel),
                                    [this](qint64 consumed) {
                                        m_progressPos = consumed;
                                        DoProgress();
                                    });
        trailer.RegistrySize = static_cast<qint32>(output.pos() - trailer.RegistryOffset);
        trailer.RegistryCompressed = 1;
    } catch (const FormatError&) {
        output.resize(trailer.RegistryOffset);
        output.seek(trailer.RegistryOffset);
        for (const TZLBEntry& e : m_entries)
            if (output.write(e.toBytes()) != TZLBEntry::RecordSize)
                throw;
        trailer.RegistrySize = 0;
        trailer.RegistryCompressed = 0;
    }
    trailer.Count = static_cast<qint32>(m_entries.size());
    trailer.Tag = 1;
    trailer.CRC = CalcCRC(output, 0);
    output.seek(output.size());
    if (output.write(trailer.toBytes()) != TZLBTrailer::Size)
        throw FormatError("cannot write the archive trailer");
}
