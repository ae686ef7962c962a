#include "project/BuildScreensaver.h"

#include "archive/ArchiveReaderQt.h"
#include "archive/ZLIBArchive.h"
#include "project/CaptionDates.h"
#include "project/FileNameText.h"
#include "project/FitStep.h"
#include "project/ProjectError.h"
#include "project/ProjectFile.h"
#include "project/uFileUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cerrno>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kOptionsName = QStringLiteral("Options.ini");
// A build's private folder is "parvell-build-PID-XXXXXX" in the temporary
// folder, so that a later build can tell the leftovers of a killed one.
const QString kWorkPrefix = QStringLiteral("parvell-build-");
// The report breaks its lines with a line feed followed by a carriage
// return, the reverse of the usual pair; the window shows it that way.
const QString kLfCr = QStringLiteral("\n\r");

using TArchiveLeftOut = QHash<QString, TLeftOutReason>; // by path as given to the archive

// The files a build leaves out, in the order the report names them, each
// once with the first reason found for it.
struct TLeftOutList {
    QStringList Paths;
    TArchiveLeftOut Reasons;
    void add(const QString& path, TLeftOutReason reason) {
        if (Paths.contains(path))
            return;
        Paths << path;
        Reasons.insert(path, reason);
    }
};

// How the report says why a picture was left out.
QString reasonText(const QString& path, TLeftOutReason reason) {
    switch (reason) {
    case TLeftOutReason::Missing:
        return path.isEmpty() ? QStringLiteral("empty path") : QStringLiteral("missing");
    case TLeftOutReason::Folder:
        return QStringLiteral("a folder");
    case TLeftOutReason::NotARegularFile:
    case TLeftOutReason::Unreadable:
        break;
    case TLeftOutReason::TooLarge:
        return QStringLiteral("too large for the archive: files of 2 GiB or more cannot be stored");
    case TLeftOutReason::ArchiveFull:
        return QStringLiteral("it would make the archive larger than 2 GiB");
    }
    return QStringLiteral("cannot be read");
}

// Appends every byte of `source` to `out`, in pieces so that memory stays
// small whatever the size.
void appendFile(TFileReplacer& out, const QString& source) {
    QFile in(source);
    const QFileInfo info(source);
    if (info.isDir())
        throw TProjectError(QStringLiteral("Cannot open file %1: it is a folder").arg(source));
    if (info.exists() && !info.isFile()) // a pipe would never end
        throw TProjectError(
            QStringLiteral("Cannot open file %1: it is not a regular file").arg(source));
    if (!in.open(QIODevice::ReadOnly))
        throw TProjectError(
            QStringLiteral("Cannot open file %1: %2").arg(source, in.errorString()));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            throw TProjectError(
                QStringLiteral("Cannot read file %1: %2").arg(source, in.errorString()));
        if (n == 0)
            break;
        out.write(buffer.constData(), n);
    }
}

// Read and execute for everyone the umask lets through, as a compiler would
// leave a program it links.
unsigned runnableMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0777 & ~mask;
}

// Both name the same existing file (links and relative names resolved).
bool sameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// Step 1, continued. An output name that points at one of the build's own
// inputs would destroy it.
void refuseInputAsOutput(const QString& output, const TBuildRequest& request) {
    if (QFileInfo(output).isDir())
        throw TProjectError(QStringLiteral("Cannot create file %1: it is a folder").arg(output));
    if (sameFile(output, request.ProjectFileName))
        throw TProjectError(
            QStringLiteral("Cannot create file %1: it is the project file itself").arg(output));
    if (sameFile(output, request.StubFileName) || sameFile(output, EngineFileName(request)))
        throw TProjectError(
            QStringLiteral("Cannot create file %1: it is the screensaver engine").arg(output));
    for (const QString& path : request.Paths)
        if (sameFile(output, path))
            throw TProjectError(
                QStringLiteral("Cannot create file %1: it is one of the listed pictures")
                    .arg(output));
}

// Without the engine there is nothing worth archiving; say so before the
// long part of the work.
void checkEngine(const QString& stubFileName, TScreensaverPlatform platform) {
    const QFileInfo stub(stubFileName);
    if (stubFileName.isEmpty() || !stub.exists())
        throw TProjectError(
            QStringLiteral("Cannot open file %1: the screensaver engine is missing")
                .arg(stubFileName.isEmpty() ? EngineFileNameFor(platform) : stubFileName));
    if (!stub.isFile())
        throw TProjectError(
            QStringLiteral("Cannot open file %1: the screensaver engine is not a regular file")
                .arg(stubFileName));
}

// Step 4, first half: what the archive is given, the project file's copy
// (when it was ever saved) first and then the pictures as listed (or
// their fitted copies).
QStringList archiveInput(const TBuildRequest& request, const QStringList& pictures,
                         const QString& optionsFile, TLeftOutList& leftOut) {
    QStringList fileList;
    const QString& project = request.ProjectFileName;
    if (!project.isEmpty() && QFileInfo::exists(project)) {
        if (!QFileInfo(project).isFile())
            throw TProjectError(
                QStringLiteral("Cannot open file %1: it is not a regular file").arg(project));
        QFile in(project);
        QByteArray bytes;
        if (in.open(QIODevice::ReadOnly))
            bytes = in.readAll();
        if (!in.isOpen() || in.error() != QFileDevice::NoError) {
            leftOut.add(project, QFileInfo::exists(project) ? TLeftOutReason::Unreadable
                                                            : TLeftOutReason::Missing);
        } else {
            // Date captions need the pictures' dates, which only the build
            // can still see; the user's project file never changes for it.
            // (A copy too large for the engines to read shows nothing anyway.)
            if (bytes.size() <= MaxProjectFileBytes &&
                ReadProjectData(bytes, project).Options.Captions == TCaptionKind::Date)
                bytes = WithCaptionDates(bytes, CaptionDatesSection(pictures, request.Paths));
            // A failure here is our own temporary data's, so the build's.
            TFileReplacer copy(optionsFile);
            copy.write(bytes);
            copy.commit();
            fileList << optionsFile;
        }
    }
    return fileList + pictures;
}

// Step 4, second half: the archive at maximum compression without stored
// folders. Returns what it left out.
// The archive's own temporary files go into the build's private folder, so
// that they go with it, also when a killed build's folder is cleared away.
class TWorkArchive : public TZLBArchive {
public:
    explicit TWorkArchive(QString folder) : m_folder(std::move(folder)) {}

protected:
    QString GetTempFile() override {
        QTemporaryFile file(m_folder + QStringLiteral("/ZLB-XXXXXX"));
        file.setAutoRemove(false);
        if (!file.open())
            throw EZLBFileError(QStringLiteral("Unable to create a temporary file in %1: %2")
                                    .arg(m_folder, file.errorString())
                                    .toStdString());
        return file.fileName();
    }

private:
    QString m_folder;
};

// Passes the archive's progress in bytes on as a share of all listed bytes.
TZLBArchive::TFileBytesEvent bytesOfAll(const QStringList& fileList,
                                        const std::function<void(const TBuildBytes&)>& onBytes) {
    if (!onBytes)
        return {};
    TBuildBytes all;
    for (const QString& path : fileList) {
        const QFileInfo info(path);
        if (info.isFile())
            all.Total += info.size();
    }
    return [onBytes, all, finished = qint64(0)](const QString& path, qint64 done,
                                                qint64 size) mutable {
        all.File = path;
        all.Done = std::min(all.Total, finished + done);
        if (done >= size)
            finished += size;
        onBytes(all);
    };
}

// Progress names each picture as the list does, not by its fitted copy in
// the build's private folder.
std::function<void(const TBuildBytes&)> namedAsListed(const TBuildRequest& request,
                                                      const TFitStep& fitted) {
    if (!request.OnBytes || fitted.ArchivePaths == request.Paths)
        return request.OnBytes;
    QHash<QString, QString> listed;
    for (qsizetype i = 0; i < request.Paths.size() && i < fitted.ArchivePaths.size(); ++i)
        listed.insert(fitted.ArchivePaths.at(i), request.Paths.at(i));
    return [onBytes = request.OnBytes, listed](TBuildBytes bytes) {
        bytes.File = listed.value(bytes.File, bytes.File);
        onBytes(bytes);
    };
}

TArchiveLeftOut writeArchive(QStringList fileList, const QString& archiveFile,
                             const TBuildProgress& report,
                             const std::function<void(const TBuildBytes&)>& onBytes) {
    TArchiveLeftOut leftOut;
    TWorkArchive archive(QFileInfo(archiveFile).absolutePath());
    archive.OnFileBytes = bytesOfAll(fileList, onBytes);
    archive.CompressionLevel = TFileCompressionLevel::fcMaximum;
    archive.SavePaths = false;
    archive.RecursePaths = false;
    archive.OnProgress = report;
    archive.OnFileLeftOut = [&](const QString& path, TLeftOutReason reason) {
        if (!leftOut.contains(path))
            leftOut.insert(path, reason);
    };
    try {
        archive.CreateArchive(archiveFile);
        archive.AddFiles(fileList);
    } catch (const std::exception& e) {
        archive.CloseArchive();
        throw TProjectError(QStringLiteral("Cannot write the archive %1: %2")
                                .arg(archiveFile, QString::fromUtf8(e.what())));
    }
    archive.CloseArchive();
    const TArchiveWriteResult& written = archive.WriteResult();
    if (!written.Written())
        throw TProjectError(QStringLiteral("Cannot write the archive %1: %2")
                                .arg(archiveFile, written.SystemError.isEmpty()
                                                      ? QStringLiteral("the build was interrupted")
                                                      : written.SystemError));
    return leftOut;
}

// The archive knows the project file only by its copy's name, and a
// fitted picture by its copy's.
void nameLeftOut(const TArchiveLeftOut& archived, const QString& optionsFile,
                 const TBuildRequest& request, const QStringList& pictures, TLeftOutList& leftOut) {
    if (archived.contains(optionsFile))
        leftOut.add(request.ProjectFileName, archived.value(optionsFile));
    for (qsizetype i = 0; i < request.Paths.size(); ++i)
        if (archived.contains(pictures.at(i)))
            leftOut.add(request.Paths.at(i), archived.value(pictures.at(i)));
}

// Step 5: the engine's bytes, then the archive's, under the output name
// only once complete; until then an old screensaver of that name still runs.
void writeOutput(const QString& output, const QString& stubFileName, const QString& archiveFile) {
    TFileReplacer out(output);
    appendFile(out, stubFileName);
    appendFile(out, archiveFile);
    out.setPermissions(runnableMode());
    out.commit();
}

// Whether a file of the output's name may be replaced without asking: it is
// missing, or it ends in a sound archive, as every screensaver we build does.
bool replaceableOutput(const QString& output) {
    const QFileInfo info(output);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (!info.isFile())
        return false; // a pipe or a device: never opened, and never ours
    try {
        parvell::ArchiveReader reader(output);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The private folders of builds that are no longer running: a killed build
// cannot clear its own away. Only ours by name and owner, and only when the
// process named in the name is gone.
void removeAbandonedWorkFolders() {
    const QDir temp(QDir::tempPath());
    const QFileInfoList found = temp.entryInfoList({kWorkPrefix + QStringLiteral("*")},
                                                   QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& info : found) {
        const QStringList parts = info.fileName().mid(kWorkPrefix.size()).split(QLatin1Char('-'));
        bool ok = false;
        const qint64 pid = parts.size() >= 2 ? parts.first().toLongLong(&ok) : 0;
        if (!ok || pid <= 0 || pid == qint64(::getpid()) || info.ownerId() != ::getuid())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue; // still running, or not ours to ask about
        QDir(info.filePath()).removeRecursively();
    }
}

QString reportText(const QString& output, qint64 size, const TLeftOutList& leftOut,
                   const TFitSummary& fitting) {
    QString text = ExtractFileName(output) + kLfCr + QStringLiteral("File Created") + kLfCr +
                   QString::number(size) + QStringLiteral(" bytes output");
    const QString fitted = FitReportText(fitting, size);
    if (!fitted.isEmpty())
        text += kLfCr + kLfCr + fitted;
    if (leftOut.Paths.isEmpty())
        return text;
    text += kLfCr + kLfCr + QStringLiteral("Left out of the screensaver:");
    for (const QString& path : leftOut.Paths)
        text += kLfCr + path + QStringLiteral(" (") +
                reasonText(path, leftOut.Reasons.value(path)) + QLatin1Char(')');
    return text;
}

} // namespace

QString DefaultStubFileName() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/stub.bin");
}

QString EngineFileName(const TBuildRequest& request) {
    if (request.Platform == TScreensaverPlatform::Linux || request.StubFileName.isEmpty())
        return request.StubFileName;
    return QFileInfo(request.StubFileName).dir().filePath(EngineFileNameFor(request.Platform));
}

QString BuildOutputFileName(const QString& projectFileName, const QString& outputName) {
    QString name = outputName;
    if (name.isEmpty()) {
        if (projectFileName.isEmpty())
            throw TProjectError(
                QStringLiteral("Cannot build: there is neither an output file name nor a project"));
        name = ChangeFileExt(projectFileName, QStringLiteral(".scr"));
    }
    FileNameToText(name); // throws "Invalid file name - NAME" for a name the edit refuses
    return name;
}

TBuildResult BuildScreensaver(const TBuildRequest& request, const TBuildProgress& progress) {
    const TBuildProgress report = [&](const QString& message, int percentage) {
        if (progress)
            progress(message, percentage);
    };
    report(QString(), 0);

    TBuildResult result;
    result.OutputFileName = BuildOutputFileName(request.ProjectFileName, request.OutputName);
    result.OutputText = FileNameToText(result.OutputFileName);
    refuseInputAsOutput(result.OutputFileName, request);
    if (!request.ReplaceForeignOutput && !replaceableOutput(result.OutputFileName)) {
        result.Status = TBuildStatus::OutputNotAScreensaver;
        return result;
    }
    if (request.Paths.isEmpty()) {
        QFile::remove(result.OutputFileName); // an old build never outlives a new Compile
        result.Status = TBuildStatus::NothingToBuild;
        return result;
    }
    const QString engine = EngineFileName(request);
    checkEngine(engine, request.Platform);
    removeAbandonedWorkFolders();

    // Private to this build: the project's folder stays as the user left it,
    // and no other user can swap the files between writing and copying.
    QTemporaryDir work(QDir::tempPath() + QLatin1Char('/') + kWorkPrefix +
                       QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
    if (!work.isValid())
        throw TProjectError(QStringLiteral("Cannot create a temporary folder in %1: %2")
                                .arg(QDir::tempPath(), work.errorString()));
    const QString optionsFile = work.filePath(kOptionsName);
    const QString archiveFile = work.filePath(QStringLiteral("archive.zlb"));
    TLeftOutList leftOut;
    TFitStep fitted{request.Paths, {}};
    if (request.FitPicture && !request.FitInside.isEmpty())
        fitted = FitListedPictures(request.Paths, request.FitInside, request.FitPicture,
                                   work.filePath(QStringLiteral("fitted")), report);
    const QStringList fileList = archiveInput(request, fitted.ArchivePaths, optionsFile, leftOut);
    nameLeftOut(writeArchive(fileList, archiveFile, report, namedAsListed(request, fitted)),
                optionsFile, request, fitted.ArchivePaths, leftOut);

    writeOutput(result.OutputFileName, engine, archiveFile);
    result.Built = true;
    result.Status = TBuildStatus::Built;
    result.Size = QFileInfo(result.OutputFileName).size();
    result.LeftOut = leftOut.Paths;
    result.Fitting = fitted.Summary;
    result.Report = reportText(result.OutputFileName, result.Size, leftOut, fitted.Summary);
    return result;
}
