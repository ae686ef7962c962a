/*
 * Sets up the inputs of a build test and gathers what a build leaves behind. The constructor
 * writes an engine stub and two pictures and keeps their bytes, so a test can compare them with
 * what readArchive finds in a finished file. The project's path is only chosen there; saveProject
 * writes the file itself.
 */
#include "BuildFixture.h"

#include "cli/CliBuild.h"

#include <QTextStream>

#include "archive/ArchiveReaderQt.h"
#include "support/Sandbox.h"

#include <QDir>
#include <gtest/gtest.h>

using parvell::test::freshDir;
using parvell::test::readFile;
using parvell::test::writeFile;

BuildFixture::BuildFixture() {
    dir = freshDir("show");
    stub = freshDir("bin") + "/stub.bin";
    // Not compressible and not text, so any mix-up shows.
    for (int i = 0; i < 3000; ++i)
        stubBytes.append(char((i * 131 + 7) & 0xFF));
    writeFile(stub, stubBytes);
    pictureA = dir + "/a.jpg";
    pictureB = dir + "/pics/b.png";
    bytesA = QByteArray("first picture ").repeated(200);
    // The explicit length keeps the closing zero byte, so the 600 bytes have zeros inside.
    bytesB = QByteArray("\x89PNG second\0", 12).repeated(50);
    writeFile(pictureA, bytesA);
    writeFile(pictureB, bytesB);
    project = dir + "/holiday.pvpr";
}

QByteArray BuildFixture::saveProject(const QStringList& paths, const TProjectOptions& options) {
    WriteProjectFile(project, paths, options);
    return readFile(project);
}

ArchiveContents readArchive(const QString& file) {
    ArchiveContents result;
    try {
        const parvell::ArchiveReader reader(file);
        // Comes before anything is recorded: an exception here leaves offset at -1 and both lists
        // empty.
        reader.verifyArchiveCrc();
        result.offset = reader.archiveOffset();
        for (int i = 0; i < reader.entries().size(); ++i) {
            EXPECT_TRUE(reader.entries().at(i).path.isEmpty());
            result.names << reader.entries().at(i).name;
            result.contents << reader.readEntry(i);
        }
    } catch (const std::exception& e) {
        // Not fatal, so the caller still gets what was read; if readEntry threw, names is one
        // longer than contents.
        ADD_FAILURE() << "archive of " << file.toStdString() << ": " << e.what();
    }
    return result;
}

QStringList leftoverBuildFolders() {
    return QDir(QDir::tempPath()).entryList({"parvell-build-*"}, QDir::AllEntries | QDir::Hidden);
}

CliRun runBuild(const QStringList& args, const QString& stub) {
    CliRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = parvell::cli::runBuild(args, stub, out, err);
    return run;
}
