#include "project/BuildScreensaver.h"

#include "archive/ZLIBArchive.h"
#include "project/FileNameText.h"
#include "project/ProjectError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

const QString kOptionsName = QStringLiteral("Options.ini");
const QString kCrLf = QStringLiteral("\n\r"); // line feed, then carriage return

QString namePart(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Why a listed picture could not go into the archive, for the report.
QString leftOutReason(const QString& path) {
    if (path.isEmpty())
        return QStringLiteral("empty path");
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("missing");
    if (info.isDir())
        return QStringLiteral("a folder");
    return QStringLiteral("cannot be read");
}

// Appends every byte of `source` to `out`, in pieces so that memory stays
// small whatever the size.
void appendFile(QSaveFile& out, const QString& source) {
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
        if (out.write(buffer.constData(), n) != n)
            throw TProjectError(
                QStringLiteral("Cannot write file %1: %2").arg(out.fileName(), out.errorString()));
    }
}

// Read and execute for everyone the umask lets through, as a compiler would
// leave a program it links.
void makeRunnable(const QString& path) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(path).constData(), 0777 & ~mask);
}

// Both name the same existing file (links and relative names resolved).
bool sameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

QString withScrExtension(const QString& projectFileName) {
    const qsizetype slash = projectFileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = projectFileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > slash ? projectFileName.left(dot) : projectFileName;
    return stem + QStringLiteral(".scr");
}

} // namespace

QString DefaultStubFileName() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/stub.bin");
}

QString BuildOutputFileName(const QString& projectFileName, const QString& outputName) {
    QString name = outputName;
    if (name.isEmpty()) {
        if (projectFileName.isEmpty())
            throw TProjectError(
                QStringLiteral("Cannot build: there is neither an output file name nor a project"));
        name = withScrExtension(projectFileName);
    }
    FileNameToText(name); // throws "Invalid file name - NAME" for a name the edit refuses
    return name;
}

TBuildResult BuildScreensaver(const TBuildRequest& request, const TBuildProgress& progress) {
    const auto report = [&](const QString& message, int percentage) {
        if (progress)
            progress(message, percentage);
    };
    report(QString(), 0);

    TBuildResult result;
    result.OutputFileName = BuildOutputFileName(request.ProjectFileName, request.OutputName);
    result.OutputText = FileNameToText(result.OutputFileName);
    const QString& output = result.OutputFileName;

    if (QFileInfo(output).isDir())
        throw TProjectError(QStringLiteral("Cannot create file %1: it is a folder").arg(output));
    // The old output is deleted before the build; an output name that points
    // at one of the build's own inputs would destroy it.
    if (sameFile(output, request.ProjectFileName))
        throw TProjectError(
            QStringLiteral("Cannot create file %1: it is the project file itself").arg(output));
    if (sameFile(output, request.StubFileName))
        throw TProjectError(
            QStringLiteral("Cannot create file %1: it is the screensaver engine").arg(output));
    for (const QString& path : request.Paths)
        if (sameFile(output, path))
            throw TProjectError(
                QStringLiteral("Cannot create file %1: it is one of the listed pictures")
                    .arg(output));
    QFile::remove(output); // an old build never outlives a new Compile
    if (request.Paths.isEmpty())
        return result;

    // Without the engine there is nothing worth archiving; say so before the
    // long part of the work.
    const QFileInfo stub(request.StubFileName);
    if (request.StubFileName.isEmpty() || !stub.exists())
        throw TProjectError(QStringLiteral("Cannot open file %1: the screensaver engine is missing")
                                .arg(request.StubFileName.isEmpty() ? QStringLiteral("stub.bin")
                                                                    : request.StubFileName));
    if (!stub.isFile())
        throw TProjectError(
            QStringLiteral("Cannot open file %1: the screensaver engine is not a regular file")
                .arg(request.StubFileName));

    // Private to this build: the project's folder stays as the user left it,
    // and no other user can swap the files between writing and copying.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/parvell-build-XXXXXX"));
    if (!work.isValid())
        throw TProjectError(QStringLiteral("Cannot create a temporary folder in %1: %2")
                                .arg(QDir::tempPath(), work.errorString()));
    const QString optionsFile = work.filePath(kOptionsName);
    const QString archiveFile = work.filePath(QStringLiteral("archive.zlb"));

    QStringList fileList; // consumed by the archive
    bool optionsCopied = false;
    if (!request.ProjectFileName.isEmpty() && QFileInfo::exists(request.ProjectFileName)) {
        if (!QFileInfo(request.ProjectFileName).isFile())
            throw TProjectError(QStringLiteral("Cannot open file %1: it is not a regular file")
                                    .arg(request.ProjectFileName));
        optionsCopied = QFile::copy(request.ProjectFileName, optionsFile);
        if (optionsCopied)
            fileList << optionsFile;
        else
            result.LeftOut << request.ProjectFileName;
    }
    // A folder is dropped by the archive without a word; name it here.
    QStringList folders;
    for (const QString& path : request.Paths) {
        if (!path.isEmpty() && QFileInfo(path).isDir())
            folders << path;
        fileList << path;
    }

    QStringList problems; // what the archive reported about files it left out
    {
        TZLBArchive archive;
        archive.CompressionLevel = TFileCompressionLevel::fcMaximum;
        archive.SavePaths = false;
        archive.RecursePaths = false;
        archive.OnProgress = report;
        archive.OnErrorLogged = [&](const QString& message) {
            // A second picture of the same name is stored all the same.
            if (!message.endsWith(QLatin1String(" already exists in the archive")))
                problems << message;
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
    }
    // The archive component gives up quietly when its own file cannot be
    // written; its absence is the only sign.
    if (!QFileInfo(archiveFile).isFile())
        throw TProjectError(
            QStringLiteral("Cannot write the archive %1: the temporary folder %2 may be full or "
                           "not writable")
                .arg(archiveFile, QDir::tempPath()));

    // The archive names a file it leaves out either as "Unable to open file
    // (PATH)" or at the start of its message ("PATH is too large ..."); the
    // latter says why, the former leaves it to us to find out.
    QHash<QString, QString> reasons;
    const auto reported = [&](const QString& path) {
        const QString unable = QStringLiteral("Unable to open file (%1)").arg(path);
        const QString subject = path + QLatin1Char(' ');
        for (const QString& message : problems) {
            if (message == unable)
                return true;
            if (message.startsWith(subject)) {
                QString why = message.mid(subject.size());
                for (const QLatin1String lead :
                     {QLatin1String("is left out: "), QLatin1String("is ")})
                    if (why.startsWith(lead)) {
                        why = why.mid(lead.size());
                        break;
                    }
                reasons.insert(path, why);
                return true;
            }
        }
        return false;
    };
    if (optionsCopied && reported(optionsFile))
        result.LeftOut << request.ProjectFileName;
    for (const QString& path : request.Paths)
        if ((folders.contains(path) || reported(path)) && !result.LeftOut.contains(path))
            result.LeftOut << path;

    {
        QSaveFile out(output);
        if (!out.open(QIODevice::WriteOnly))
            throw TProjectError(
                QStringLiteral("Cannot create file %1: %2").arg(output, out.errorString()));
        appendFile(out, request.StubFileName);
        appendFile(out, archiveFile);
        if (!out.commit())
            throw TProjectError(
                QStringLiteral("Cannot create file %1: %2").arg(output, out.errorString()));
    }
    makeRunnable(output);

    result.Built = true;
    result.Size = QFileInfo(output).size();
    result.Report = namePart(output) + kCrLf + QStringLiteral("File Created") + kCrLf +
                    QString::number(result.Size) + QStringLiteral(" bytes output");
    if (!result.LeftOut.isEmpty()) {
        result.Report += kCrLf + kCrLf + QStringLiteral("Left out of the screensaver:");
        for (const QString& path : result.LeftOut)
            result.Report += kCrLf + path + QStringLiteral(" (") +
                             reasons.value(path, leftOutReason(path)) + QLatin1Char(')');
    }
    return result;
}
