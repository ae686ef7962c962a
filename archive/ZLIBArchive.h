#pragma once

// TZLBArchive writes and opens archives: a data area of stored files, a
// registry of 532-byte records and a 36-byte trailer (see ArchiveFormat.h).
// Reading entries back is left to ArchiveReader.

#include "archive/ArchiveFormat.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class QFile;
class QIODevice;

enum class TFileCompressionLevel : quint8 { fcNone, fcFastest, fcDefault, fcMaximum };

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
    using TReplaceFileEvent = std::function<void(const QString& Filename, bool& Replace)>;
    using TFileExtractedEvent = std::function<void(const QString& filename)>;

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
    const TZLBTrailer& Trailer() const { return m_trailer; }
    bool NewArchive() const { return m_newArchive; }

    TFileCompressionLevel CompressionLevel = TFileCompressionLevel::fcDefault;
    bool ExtractWithPath = false; // kept for extraction, which is not offered
    bool CheckCRC = false;        // kept for extraction, which is not offered
    bool SavePaths = false;
    bool RecursePaths = false;

    TReplaceFileEvent OnReplaceFile;     // never raised
    TFileExtractedEvent OnFileExtracted; // never raised
    TNotifyEvent OnArchiveOpened;
    TFileExtractedEvent OnStreamExtracted; // never raised
    TErrorLogEvent OnErrorLogged;
    TProgressEvent OnProgress;

    // The entry record that AddFiles makes for `path`: name part and, when
    // paths are saved, directory part, each cut to 255 bytes.
    static TZLBEntry recordFor(const QString& path, bool savePaths);

    // zlib's level for one of ours.
    static int zlibLevel(TFileCompressionLevel level);

protected:
    virtual QString GetTempFile();
    virtual void ScanDirectory(const QString& Dir, QStringList& FileList);

private:
    void DoProgress();
    void WriteRegistry(QFile& output);
    // Adds one file; returns a report for a file left out on purpose, or
    // throws when the file cannot be read or stored.
    QString addOneFile(const QString& item, QFile& output);
    void logError(const QString& msg);
    QByteArray keyFor(const QString& name) const;

    bool m_newArchive = false;
    bool m_destroying = false;
    QString m_archiveFileName;
    TZLBTrailer m_trailer;
    QList<TZLBEntry> m_entries;

    quint8 m_progressState = 0;
    QString m_progressText;
    qint64 m_progressMax = 0;
    qint64 m_progressPos = 0;
};
