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
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) ==
        0)
        return;
    if (errno != EXDEV)
        throw FormatError("cannot move the new archive into place");
    QFile in(source);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        throw FormatError("cannot move the new archive into place");
    copyBytes(in, in.size(), out);
    if (!out.commit())
        throw FormatError("cannot move the new archive into place");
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

    auto forget = [this] {
        m_archiveFileName.clear();
        m_entries.clear();
        m_trailer = TZLBTrailer();
        m_newArchive = false;
    };

    if (!QFileInfo(FileName).isFile()) {
        forget();
        throw EZLBArchiveError(kNotFound);
    }
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        forget();
        throw EZLBArchiveError(unableToOpen(FileName).toStdString());
    }

    const qint64 size = file.size();
    // A file too short for a trailer is not taken for an empty archive.
    bool sound = size >= TZLBTrailer::Size;
    if (sound) {
        try {
            const quint32 crc = CalcCRC(file, TZLBTrailer::Size);
            file.seek(size - TZLBTrailer::Size);
            const QByteArray bytes = file.read(TZLBTrailer::Size);
            sound = bytes.size() == TZLBTrailer::Size;
            if (sound) {
                m_trailer = TZLBTrailer::fromBytes(bytes.constData());
                sound = crc == m_trailer.CRC;
            }
        } catch (const FormatError&) {
            sound = false;
        }
    }
    if (!sound) {
        forget();
        throw EZLBArchiveError(kCorrupted);
    }

    try {
        const bool compressed = m_trailer.RegistryCompressed != 0;
        std::function<void(qint64)> onPiece;
        if (compressed) {
            m_progressState = 0;
            m_progressMax = qint64(std::max(m_trailer.Count, 0)) * TZLBEntry::RecordSize;
            m_progressPos = 0;
            m_progressText = QStringLiteral("Extracting archive registry");
            onPiece = [this](qint64 got) {
                m_progressPos += got;
                DoProgress();
            };
        }
        const QByteArray registry = parvell::zlb::readRegistryBytes(
            file, m_trailer.RegistryOffset, size - TZLBTrailer::Size, m_trailer.Count, compressed,
            onPiece);
        m_entries.reserve(m_trailer.Count);
        for (qint32 i = 0; i < m_trailer.Count; ++i)
            m_entries.append(
                TZLBEntry::fromBytes(registry.constData() + qint64(i) * TZLBEntry::RecordSize));
        file.close();
        if (OnArchiveOpened)
            OnArchiveOpened();
    } catch (...) {
        file.close();
        CloseArchive();
        throw EZLBArchiveError(kNoFileList);
    }

    m_progressState = 5;
    DoProgress();
    return true;
}

void TZLBArchive::CloseArchive() {
    m_entries.clear();
    m_newArchive = false;
    m_trailer = TZLBTrailer();
    m_archiveFileName.clear();
    m_progressState = 5;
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

void TZLBArchive::DoProgress() {
    if (m_destroying || !OnProgress)
        return;
    switch (m_progressState) {
    case 0:
        OnProgress(QStringLiteral("Extracting archive registry"),
                   parvell::zlb::percentage(m_progressPos, m_progressMax));
        break;
    case 1:
    case 2:
    case 3:
        OnProgress(m_progressText, parvell::zlb::percentage(m_progressPos, m_progressMax));
        break;
    case 4:
        OnProgress(QStringLiteral("Writing archive registry"),
                   parvell::zlb::percentage(m_progressPos, m_progressMax));
        break;
    case 5:
        OnProgress(m_archiveFileName, 0);
        break;
    default:
        break;
    }
}

void TZLBArchive::logError(const QString& msg) {
    if (OnErrorLogged)
        OnErrorLogged(msg);
}

void TZLBArchive::AddFiles(QStringList& fileList) {
    if (m_archiveFileName.isEmpty())
        throw EZLBArchiveError(kNoArchive);

    for (int i = 0; i < fileList.size();) {
        if (QFileInfo(fileList[i]).isDir()) {
            if (RecursePaths)
                ScanDirectory(fileList[i], fileList);
            fileList.removeAt(i);
        } else {
            ++i;
        }
    }

    const QString tempName = GetTempFile();
    TempFileGuard tempGuard(tempName);
    auto output = std::make_unique<QFile>(tempName);
    if (!output->open(QIODevice::ReadWrite | QIODevice::Truncate))
        throw EZLBFileError(QStringLiteral("Unable to open %1: %2")
                                .arg(tempName, output->errorString())
                                .toStdString());

    const QList<TZLBEntry> entriesBefore = m_entries;
    bool replaced = false;
    try {
        if (!m_newArchive && m_trailer.RegistryOffset > 0) {
            QFile old(m_archiveFileName);
            if (!old.open(QIODevice::ReadOnly))
                throw FormatError("cannot open the archive");
            copyBytes(old, m_trailer.RegistryOffset, *output);
        }

        while (!fileList.isEmpty()) {
            const QString item = fileList.first();
            const QString storedKey = SavePaths ? item : parvell::zlb::namePart(item);
            if (OnErrorLogged && IndexOf(storedKey) >= 0)
                OnErrorLogged(QStringLiteral("%1 already exists in the archive").arg(item));
            QString problem;
            try {
                problem = addOneFile(item, *output);
            } catch (const std::exception&) {
                problem = unableToOpen(item);
            }
            if (!problem.isEmpty())
                logError(problem);
            fileList.removeFirst();
        }

        WriteRegistry(*output);
        output->close();
        if (output->error() != QFileDevice::NoError)
            throw FormatError("cannot finish the new archive");
        replaceFile(tempName, m_archiveFileName);
        tempGuard.release();
        replaced = true;

        const QString path = m_archiveFileName;
        CloseArchive();
        OpenArchive(path);
    } catch (...) {
        // Failures stay inside: before the replacement the archive is as it
        // was; after it, a failed reopen leaves nothing open.
        if (!replaced) {
            output->close();
            m_entries = entriesBefore;
        }
    }
}

QString TZLBArchive::addOneFile(const QString& item, QFile& output) {
    const QFileInfo info(item);
    if (!info.isFile())
        throw FormatError("not a regular file");
    QFile in(item);
    if (!in.open(QIODevice::ReadOnly))
        throw FormatError("cannot open");
    const qint64 fileSize = in.size();
    if (fileSize > parvell::zlb::MaxArchiveSize) {
        return QStringLiteral("%1 is too large for the archive: files of 2 GiB or more "
                              "cannot be stored")
            .arg(item);
    }

    // Declared so that the buffer is closed before its file is deleted.
    std::unique_ptr<TempFileGuard> bufferGuard;
    QByteArray memory;
    std::unique_ptr<QIODevice> buffer;
    if (fileSize > parvell::zlb::InMemoryLimit) {
        const QString bufferName = GetTempFile();
        bufferGuard = std::make_unique<TempFileGuard>(bufferName);
        buffer = std::make_unique<QFile>(bufferName);
        if (!buffer->open(QIODevice::ReadWrite | QIODevice::Truncate))
            throw FormatError("cannot open a temporary file");
    } else {
        buffer = std::make_unique<QBuffer>(&memory);
        buffer->open(QIODevice::ReadWrite);
    }

    m_progressState = 2;
    m_progressMax = fileSize;
    m_progressPos = 0;
    m_progressText = QStringLiteral("Updating %1").arg(item);
    const qint64 compressedSize = parvell::zlb::deflateDevice(
        in, fileSize, *buffer, zlibLevel(CompressionLevel), [this](qint64 consumed) {
            m_progressPos = consumed;
            DoProgress();
        });

    TZLBEntry record = recordFor(item, SavePaths);
    record.CRC = CalcCRC(in, 0);
    record.FileSize = static_cast<qint32>(fileSize);
    const qint64 dataOffset = output.pos();
    const bool raw = compressedSize >= fileSize;
    const qint64 storedSize = raw ? fileSize : compressedSize;

    // The registry still has to follow; keep room for it so no offset or
    // size field of the finished archive can overflow.
    const qint64 registryRoom =
        qint64(compressBound(static_cast<uLong>((m_entries.size() + 1) * TZLBEntry::RecordSize)));
    if (dataOffset + storedSize + registryRoom + TZLBTrailer::Size > parvell::zlb::MaxArchiveSize) {
        return QStringLiteral("%1 is left out: it would make the archive larger than 2 GiB")
            .arg(item);
    }

    record.DataOffset = static_cast<qint32>(dataOffset);
    record.StoredSize = static_cast<qint32>(storedSize);
    if (raw) {
        record.StoredRaw = 1;
        record.Level = 0;
        if (!in.seek(0))
            throw FormatError("cannot rewind");
        copyBytes(in, fileSize, output);
    } else {
        record.StoredRaw = 0;
        record.Level = static_cast<quint8>(CompressionLevel);
        if (!buffer->seek(0))
            throw FormatError("cannot rewind");
        copyBytes(*buffer, compressedSize, output);
    }
    m_entries.append(record);
    return {};
}

void TZLBArchive::WriteRegistry(QFile& output) {
    TZLBTrailer trailer;
    trailer.RegistryOffset = static_cast<qint32>(output.pos());
    try {
        QByteArray block;
        block.reserve(qint64(m_entries.size()) * TZLBEntry::RecordSize);
        for (const TZLBEntry& e : m_entries)
            block.append(e.toBytes());
        m_progressState = 4;
        m_progressMax = block.size();
        m_progressPos = 0;
        m_progressText = QStringLiteral("Writing archive registry");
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
