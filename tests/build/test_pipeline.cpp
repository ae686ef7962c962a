/*
 * Calls BuildScreensaver directly and checks its result, its report, its progress and the state of
 * the disk afterwards. The output is the engine's bytes followed by an archive that holds the
 * project file, as Options.ini, and then the pictures in list order. Failures arrive as exceptions
 * that name a file, whereas an empty list or a foreign file at the output path comes back as a
 * status. Many tests also compare the project folder and the temp folder with what they should
 * hold, since a build must leave nothing there but its output. Some tests change state of the
 * whole process, such as the umask, and put it back right after the build.
 */
#include "BuildFixture.h"
#include "FileSizeLimit.h"

#include "project/BuildScreensaver.h"
#include "project/FileNameText.h"
#include "support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using parvell::test::readFile;
using parvell::test::writeFile;

namespace {

// With the default empty output, the build derives the name from the project. ReplaceForeignOutput
// is not set here, so tests that want a foreign file replaced must set it themselves.
TBuildRequest requestFor(const BuildFixture& f, const QStringList& paths,
                         const QString& output = QString()) {
    TBuildRequest r;
    r.ProjectFileName = f.project;
    r.Paths = paths;
    r.OutputName = output;
    r.StubFileName = f.stub;
    return r;
}

// Returns the text of the exception that the build throws. If the build succeeds, a failure is
// recorded and an empty text returned, so the caller still runs its remaining checks.
QString errorOf(const TBuildRequest& request) {
    try {
        BuildScreensaver(request);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    ADD_FAILURE() << "the build did not fail";
    return QString();
}

// Hidden entries are included so that a temporary file with a leading dot would be noticed. QDir
// sorts by name by default, which is why the expected lists are in alphabetical order.
QStringList folderEntries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(Build, OutputIsTheEngineFollowedByOneArchiveOfProjectAndPictures) {
    BuildFixture f;
    const QStringList paths{f.pictureB, f.pictureA, f.pictureB};
    // Saved before the fourth picture is added. The archive must therefore hold the project file
    // with three pictures and, beside it, the four pictures of the request.
    const QByteArray projectBytes = f.saveProject(paths);
    // Pictures listed since the last save are built; the options are those saved.
    const QStringList listed = paths + QStringList{f.pictureA};

    QList<int> percentages;
    const TBuildResult r =
        BuildScreensaver(requestFor(f, listed), [&](const QString&, int p) { percentages << p; });

    const QString output = f.dir + "/holiday.scr";
    ASSERT_TRUE(r.Built);
    EXPECT_EQ(r.OutputFileName, output);
    EXPECT_EQ(r.OutputText, output);
    const QByteArray bytes = readFile(output);
    EXPECT_EQ(r.Size, bytes.size());
    // The report itself has no line break at its end.
    EXPECT_EQ(r.Report,
              QStringLiteral("holiday.scr\n\rFile Created\n\r%1 bytes output").arg(r.Size));
    EXPECT_TRUE(r.LeftOut.isEmpty());
    EXPECT_EQ(bytes.left(f.stubBytes.size()), f.stubBytes);

    const ArchiveContents archive = readArchive(output);
    // The archive begins at the first byte after the engine, with no gap between them.
    EXPECT_EQ(archive.offset, f.stubBytes.size());
    // Entries carry the bare file name without its folder, and a picture listed twice is stored
    // twice.
    EXPECT_EQ(archive.names, QStringList({"Options.ini", "b.png", "a.jpg", "b.png", "a.jpg"}));
    EXPECT_EQ(archive.contents,
              QList<QByteArray>({projectBytes, f.bytesB, f.bytesA, f.bytesB, f.bytesA}));

    // Progress starts and ends at 0 and never leaves 0..100.
    ASSERT_FALSE(percentages.isEmpty());
    EXPECT_EQ(percentages.first(), 0);
    EXPECT_EQ(percentages.last(), 0);
    for (int p : percentages)
        EXPECT_TRUE(p >= 0 && p <= 100) << p;

    // Nothing of the build is left beside the project or in the temp folder.
    EXPECT_EQ(folderEntries(f.dir), QStringList({"a.jpg", "holiday.pvpr", "holiday.scr", "pics"}));
    EXPECT_TRUE(leftoverBuildFolders().isEmpty()) << leftoverBuildFolders().join(' ').toStdString();
}

TEST(Build, AUsersOwnOptionsIniBesideTheProjectIsNotTouched) {
    BuildFixture f;
    const QByteArray projectBytes = f.saveProject({f.pictureA});
    // The project is archived under this very name, so a build that prepared the entry beside the
    // project would overwrite the user's file.
    const QString own = f.dir + "/Options.ini";
    writeFile(own, "[Mine]\r\nkeep=me\r\n");
    BuildScreensaver(requestFor(f, {f.pictureA}));
    EXPECT_EQ(readFile(own), QByteArray("[Mine]\r\nkeep=me\r\n"));
    EXPECT_EQ(readArchive(f.dir + "/holiday.scr").contents.first(), projectBytes);
}

TEST(Build, AProjectNeverSavedHasNoOptionsEntry) {
    BuildFixture f; // the project file is never written
    const TBuildResult r = BuildScreensaver(requestFor(f, {f.pictureA}));
    ASSERT_TRUE(r.Built);
    EXPECT_EQ(readArchive(r.OutputFileName).names, QStringList{"a.jpg"});
    // A project file that does not exist is no error and is not reported as left out either.
    EXPECT_TRUE(r.LeftOut.isEmpty());
}

TEST(Build, OutputNameRule) {
    // Only the last suffix is replaced, so a.b.pvpr gives a.b.scr, and the dot in the folder /d.x
    // does not count as one. A given output is taken as it stands: /o/x gets no .scr added.
    const struct {
        const char* project;
        const char* output;
        const char* built;
    } cases[] = {
        {"/d/holiday.pvpr", "", "/d/holiday.scr"},
        {"/d/holiday", "", "/d/holiday.scr"},
        {"/d.x/holiday", "", "/d.x/holiday.scr"},
        {"/d/a.b.pvpr", "", "/d/a.b.scr"},
        {"holiday.pvpr", "", "holiday.scr"},
        {"/d/holiday.pvpr", "/o/my show.scr", "/o/my show.scr"},
        {"", "/o/x", "/o/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        EXPECT_EQ(BuildOutputFileName(c.project, c.output), QString::fromUtf8(c.built));
    }
    // With neither name there is nothing to derive an output from, so the call throws and does not
    // return an empty name.
    EXPECT_THROW(BuildOutputFileName("", ""), std::exception);
}

TEST(Build, AQuotedOutputNameWithABlankIsBuiltWithoutTheQuotes) {
    BuildFixture f;
    f.saveProject({f.pictureA});
    const QString name = f.dir + "/my show.scr";
    const QString editText = '"' + name + '"';
    const TBuildResult r =
        BuildScreensaver(requestFor(f, {f.pictureA}, ReadFileNameText(editText)));
    // OutputFileName is the path on disk, without quotes, while OutputText has them, as the name
    // was typed.
    EXPECT_EQ(r.OutputFileName, name);
    EXPECT_EQ(r.OutputText, editText);
    EXPECT_TRUE(QFileInfo(name).isFile());
    EXPECT_TRUE(r.Report.startsWith("my show.scr\n\rFile Created\n\r"));
}

TEST(Build, ARefusedOutputNameEndsTheBuildBeforeAnythingIsTouched) {
    BuildFixture f;
    f.saveProject({f.pictureA});
    const QString old = f.dir + "/holiday.scr";
    writeFile(old, "old build");
    // The bad characters are a bar, square brackets and angle brackets. The names point beside the
    // old output, so neither a new file nor a change to the old one may result.
    for (const QString& name : {f.dir + "/a|b.scr", f.dir + "/[x].scr", f.dir + "/a<b>.scr"}) {
        EXPECT_EQ(errorOf(requestFor(f, {f.pictureA}, name)), "Invalid file name - " + name);
        EXPECT_FALSE(QFileInfo::exists(name));
    }
    EXPECT_EQ(readFile(old), QByteArray("old build"));
    EXPECT_EQ(folderEntries(f.dir), QStringList({"a.jpg", "holiday.pvpr", "holiday.scr", "pics"}));
}

TEST(Build, AnEmptyListDeletesTheOldOutputAndWritesNothing) {
    BuildFixture f;
    f.saveProject({f.pictureA});
    const QString old = BuildScreensaver(requestFor(f, {f.pictureA})).OutputFileName;
    const TBuildResult r = BuildScreensaver(requestFor(f, {}));
    // An empty list is reported as a status and not thrown. OutputFileName still tells which file
    // was meant, although it has been deleted.
    EXPECT_EQ(r.Status, TBuildStatus::NothingToBuild);
    EXPECT_FALSE(r.Built);
    EXPECT_TRUE(r.Report.isEmpty());
    EXPECT_EQ(r.OutputFileName, old);
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_EQ(folderEntries(f.dir), QStringList({"a.jpg", "holiday.pvpr", "pics"}));
}

TEST(Build, PicturesThatCannotBeStoredAreLeftOutAndNamed) {
    BuildFixture f;
    const QString missing = f.dir + "/gone.jpg";
    const QString folder = f.dir + "/pics";
    const QString pipe = f.dir + "/pipe.jpg";
    // Opening a pipe for reading blocks until something writes to it. Nothing does so here, so a
    // build that simply opened each path would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QStringList paths{f.pictureA, missing, folder, QString(), f.pictureB, missing, pipe};
    f.saveProject(paths);
    const TBuildResult r = BuildScreensaver(requestFor(f, paths));
    ASSERT_TRUE(r.Built);
    // The missing file is listed twice but named once, at its first place. The empty path is kept
    // in the list as an empty string.
    EXPECT_EQ(r.LeftOut, QStringList({missing, folder, QString(), pipe}));
    // Each left-out entry is followed by its reason in brackets. The empty path has no text of its
    // own, so its line starts with the blank before the bracket.
    EXPECT_EQ(r.Report, QStringLiteral("holiday.scr\n\rFile Created\n\r%1 bytes output\n\r\n\r"
                                       "Left out of the screensaver:\n\r")
                                .arg(r.Size) +
                            missing + " (missing)\n\r" + folder +
                            " (a folder)\n\r (empty path)\n\r" + pipe + " (cannot be read)");
    EXPECT_EQ(readArchive(r.OutputFileName).names, QStringList({"Options.ini", "a.jpg", "b.png"}));
}

TEST(Build, APictureTooLargeForTheArchiveIsNamedWithTheReason) {
    BuildFixture f;
    // Sparse: 2 GiB long without taking the disk space.
    const QString huge = f.dir + "/huge.bmp";
    {
        // The inner block closes the file before the build reads it.
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 1 << 31 is 2,147,483,648 bytes, exactly 2 GiB and so the smallest size that the reason
        // in the report covers.
        ASSERT_TRUE(file.resize(qint64(1) << 31));
    }
    const QStringList paths{f.pictureA, huge};
    f.saveProject(paths);
    const TBuildResult r = BuildScreensaver(requestFor(f, paths));
    ASSERT_TRUE(r.Built);
    EXPECT_EQ(r.LeftOut, QStringList({huge}));
    EXPECT_TRUE(r.Report.contains(
        huge + " (too large for the archive: files of 2 GiB or more cannot be stored)"))
        << r.Report.toStdString();
}

TEST(Build, FailuresNameTheFileAndLeaveNoOutput) {
    // spoil breaks one thing in the fixture or the request before the build, and failing gives the
    // path that the error must name. They are functions because the paths depend on the fixture,
    // which is made anew for each case. The lambdas capture nothing, so they convert to plain
    // function pointers.
    struct Case {
        const char* name;
        void (*spoil)(BuildFixture&, TBuildRequest&);
        QString (*failing)(const BuildFixture&, const TBuildRequest&);
    };
    const Case cases[] = {
        {"missing engine", [](BuildFixture& f, TBuildRequest&) { QFile::remove(f.stub); },
         [](const BuildFixture& f, const TBuildRequest&) { return f.stub; }},
        {"engine is a folder",
         [](BuildFixture& f, TBuildRequest& r) { r.StubFileName = f.dir + "/pics"; },
         [](const BuildFixture& f, const TBuildRequest&) { return f.dir + "/pics"; }},
        {"engine is a pipe",
         [](BuildFixture& f, TBuildRequest& r) {
             // The pipe is placed outside the project folder, because the folder listing compared
             // after the build must not show it.
             r.StubFileName = f.dir + "/../engine.fifo";
             ::mkfifo(QFile::encodeName(r.StubFileName).constData(), 0600);
         },
         [](const BuildFixture& f, const TBuildRequest&) { return f.dir + "/../engine.fifo"; }},
        {"output folder missing",
         [](BuildFixture& f, TBuildRequest& r) { r.OutputName = f.dir + "/no/such/x.scr"; },
         [](const BuildFixture& f, const TBuildRequest&) { return f.dir + "/no/such/x.scr"; }},
        {"output is a folder",
         [](BuildFixture& f, TBuildRequest& r) { r.OutputName = f.dir + "/pics"; },
         [](const BuildFixture& f, const TBuildRequest&) { return f.dir + "/pics"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildFixture f;
        f.saveProject({f.pictureA});
        TBuildRequest r = requestFor(f, {f.pictureA});
        c.spoil(f, r);
        // Taken after spoil has run, so that the request already carries the broken name.
        const QString error = errorOf(r);
        EXPECT_NE(error.indexOf(c.failing(f, r)), -1) << error.toStdString();
        EXPECT_FALSE(error.contains("File Created"));
        EXPECT_FALSE(QFileInfo::exists(f.dir + "/holiday.scr"));
        // A missing output folder is an error. The build must not create the folder itself.
        EXPECT_FALSE(QFileInfo::exists(f.dir + "/no"));
        EXPECT_EQ(folderEntries(f.dir), QStringList({"a.jpg", "holiday.pvpr", "pics"}));
        EXPECT_TRUE(leftoverBuildFolders().isEmpty());
    }
}

TEST(Build, TheOutputGetsItsRunBitsAsTheUmaskAllows) {
    // The expected mode is 0777 without the bits of the umask: 022 gives 0755, 077 gives 0700 and
    // 002 gives 0775.
    const struct {
        mode_t umask;
        mode_t mode;
    } cases[] = {{022, 0755}, {077, 0700}, {002, 0775}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        BuildFixture f;
        f.saveProject({f.pictureA});
        // The umask applies to the whole process. The project is saved before the change, and the
        // old value is restored as soon as the build returns.
        const mode_t before = ::umask(c.umask);
        const TBuildResult r = BuildScreensaver(requestFor(f, {f.pictureA}));
        ::umask(before);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(r.OutputFileName).constData(), &st), 0);
        // The mask strips the file type from st_mode and leaves the permission bits along with the
        // setuid, setgid and sticky bits.
        EXPECT_EQ(st.st_mode & 07777, c.mode);
    }
}

TEST(Build, AnOutputNameThatIsAnInputIsRefusedBeforeItIsDeleted) {
    BuildFixture f;
    const QByteArray projectBytes = f.saveProject({f.pictureA});
    const QString link = f.dir + "/link.scr";
    ASSERT_TRUE(QFile::link(f.pictureA, link));
    // The last two outputs are the picture under another name, a symbolic link and a path through
    // "..". Comparing the paths as text would miss both, and the build would then replace its own
    // input.
    for (const QString& output : {f.project, f.stub, f.pictureA, link, f.dir + "/pics/../a.jpg"}) {
        SCOPED_TRACE(output.toStdString());
        const QString error = errorOf(requestFor(f, {f.pictureA}, output));
        EXPECT_TRUE(error.startsWith("Cannot create file " + output)) << error.toStdString();
        // Checked after each attempt, since a refusal that came after the old output was deleted
        // would already have cost one of these files.
        EXPECT_EQ(readFile(f.project), projectBytes);
        EXPECT_EQ(readFile(f.stub), f.stubBytes);
        EXPECT_EQ(readFile(f.pictureA), f.bytesA);
    }
}

namespace {

// Bytes that do not compress, so that the archive is as large as they are.
QByteArray noise(qint64 size) {
    // The bytes may start uninitialized because the loop sets each of them, to the low byte of a
    // xorshift generator. The fixed start value makes the data the same in each run; it must not
    // be zero, as the generator would then yield nothing but zeros.
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return bytes;
}

} // namespace

TEST(Build, AFailedWriteKeepsTheOldScreensaverAndBlamesNoPicture) {
    // Each case sets a file size limit that stops the build at a different stage. In the second,
    // for example, 64 KiB of noise cannot be stored in an archive held to 16 KiB, so the build
    // fails before it writes the output.
    struct Case {
        const char* name;
        qint64 pictureSize; // of an extra picture that does not compress
        // The file limit, from the size of the finished screensaver.
        qint64 (*limit)(qint64 outputSize);
        bool archiveFails; // else the output file
    };
    const Case cases[] = {
        // The new screensaver differs from the old by a digit of its options,
        // which may make it a few bytes shorter once compressed: the limit
        // stays well below it, and well above the archive alone.
        {"the output", 0, [](qint64 size) { return size - 64; }, false},
        {"the archive", 64 * 1024, [](qint64) { return qint64(16 * 1024); }, true},
        // Too large to compress in memory: its stream goes to a temporary file.
        {"a compression buffer", qint64(21) << 20, [](qint64) { return qint64(8) << 20; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildFixture f;
        QStringList paths{f.pictureA, f.pictureB};
        const QString extra = f.dir + "/large.bmp";
        if (c.pictureSize > 0) {
            writeFile(extra, noise(c.pictureSize));
            paths << extra;
        }
        f.saveProject(paths);
        // This build runs without a limit. It supplies the old screensaver that must survive, and
        // the size from which the limit is worked out.
        const TBuildResult old = BuildScreensaver(requestFor(f, paths));
        const QByteArray oldBytes = readFile(old.OutputFileName);
        const QStringList entries = folderEntries(f.dir);
        TProjectOptions changed;
        changed.ShowSpeed = 3; // the new build differs from the old one
        f.saveProject(paths, changed);

        QString error;
        {
            // The limit's scope is this block, so that it covers the failing build but not the
            // checks below or the files written for the next case.
            const parvell::test::FileSizeLimit limit(c.limit(old.Size));
            error = errorOf(requestFor(f, paths));
        }
        if (c.archiveFails)
            EXPECT_TRUE(error.startsWith("Cannot write the archive ")) << error.toStdString();
        else
            EXPECT_EQ(error, "Cannot write file " + old.OutputFileName + ": File too large");
        // In both forms the message ends with the system's reason for the failed write.
        EXPECT_TRUE(error.endsWith(": File too large")) << error.toStdString();
        // The extra picture may be the one being stored when the write fails, but the fault is
        // with the file written, so its name must not appear.
        EXPECT_FALSE(error.contains(extra)) << error.toStdString();
        EXPECT_EQ(readFile(old.OutputFileName), oldBytes);
        EXPECT_EQ(folderEntries(f.dir), entries);
        EXPECT_TRUE(leftoverBuildFolders().isEmpty());
    }
}

TEST(Build, AnOutputThatIsNoScreensaverIsReplacedOnlyWhenAllowed) {
    // An empty list would delete the output, so a foreign file has to be protected in that case as
    // well. An empty file is treated as foreign too.
    const struct {
        const char* name;
        QByteArray contents;
        bool listed; // an empty list deletes an old screensaver
    } cases[] = {
        {"a letter", "Dear Sir, ...", true},
        {"an empty file", "", true},
        {"a letter, empty list", "Dear Sir, ...", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuildFixture f;
        f.saveProject({f.pictureA});
        const QStringList paths = c.listed ? QStringList{f.pictureA} : QStringList{};
        const QString output = f.dir + "/holiday.scr";
        writeFile(output, c.contents);

        TBuildRequest request = requestFor(f, paths);
        // The refusal is a status, not an exception, and names the output, so that a caller can
        // ask the user and try again.
        const TBuildResult refused = BuildScreensaver(request);
        EXPECT_EQ(refused.Status, TBuildStatus::OutputNotAScreensaver);
        EXPECT_FALSE(refused.Built);
        EXPECT_EQ(refused.OutputFileName, output);
        EXPECT_EQ(readFile(output), c.contents);

        // The same request is repeated with permission. With pictures the file is replaced, and
        // with an empty list it is deleted, so both checks follow c.listed.
        request.ReplaceForeignOutput = true;
        const TBuildResult replaced = BuildScreensaver(request);
        EXPECT_EQ(replaced.Built, c.listed);
        EXPECT_EQ(QFileInfo::exists(output), c.listed);
    }

    // A pipe is not even opened to look.
    {
        BuildFixture f;
        f.saveProject({f.pictureA});
        const QString pipe = f.dir + "/holiday.scr";
        // Nothing writes to this pipe, so a build that opened it to look for an archive would wait
        // here for good.
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        EXPECT_EQ(BuildScreensaver(requestFor(f, {f.pictureA})).Status,
                  TBuildStatus::OutputNotAScreensaver);
    }

    // A screensaver of ours is replaced without asking.
    BuildFixture f;
    f.saveProject({f.pictureA});
    BuildScreensaver(requestFor(f, {f.pictureA}));
    // The second list has one more picture, so the entry names show that the file was really
    // written again.
    const TBuildResult again = BuildScreensaver(requestFor(f, {f.pictureA, f.pictureB}));
    EXPECT_EQ(again.Status, TBuildStatus::Built);
    EXPECT_EQ(readArchive(again.OutputFileName).names,
              QStringList({"Options.ini", "a.jpg", "b.png"}));
}

TEST(Build, FoldersLeftByBuildsNoLongerRunningAreRemoved) {
    // Yields the number of a process that has ended. The child leaves through _exit so that it
    // does not run the exit handlers or flush the buffers it shares with the test program.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    // Until it is waited for, an ended child still holds its process number and could pass for a
    // running one.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const QString temp = QDir::tempPath();
    // The folder name carries the number of the process that made it, which is how a later build
    // can tell that its owner is gone.
    const QString abandoned = temp + QStringLiteral("/parvell-build-%1-aB3dE9").arg(gone);
    // Not ours to remove: a running build (process 1 never ends) and a name
    // without a process.
    const QString running = temp + "/parvell-build-1-xY7zW2";
    const QString unnamed = temp + "/parvell-build-notes";
    // Nothing else here creates the three folders: writeFile makes them along with the file
    // inside. They are not empty, so removing the abandoned one has to take its contents too.
    for (const QString& dir : {abandoned, running, unnamed})
        writeFile(dir + "/archive.zlb", "partial archive");

    BuildFixture f;
    f.saveProject({f.pictureA});
    EXPECT_TRUE(BuildScreensaver(requestFor(f, {f.pictureA})).Built);
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    EXPECT_TRUE(QFileInfo::exists(running + "/archive.zlb"));
    EXPECT_TRUE(QFileInfo::exists(unnamed + "/archive.zlb"));
    // The build rightly leaves these two alone, so the test has to clear them from the shared temp
    // folder.
    QDir(running).removeRecursively();
    QDir(unnamed).removeRecursively();
}

// Progress in bytes for displays of a rate: it only rises, ends at the total
// of all listed files (a missing one counts nothing) and names each file.
TEST(Build, ProgressInBytesRisesToTheTotalOfTheListedFiles) {
    BuildFixture f;
    const QByteArray projectBytes = f.saveProject({f.pictureA, f.pictureB});
    const QString large = f.dir + "/large.bmp";
    QByteArray largeBytes;
    // Appends changing numbers, 0, 7919, 15838 and so on, until the file has at least 1.5 million
    // bytes, enough for several reports while it is being stored.
    for (int i = 0; largeBytes.size() < 1500000; ++i)
        largeBytes += QByteArray::number(qint64(i) * 7919 % 100003);
    writeFile(large, largeBytes);
    TBuildRequest r = requestFor(f, {f.pictureA, f.dir + "/missing.jpg", large, f.pictureB});
    QList<TBuildBytes> seen;
    r.OnBytes = [&](const TBuildBytes& b) { seen << b; };
    ASSERT_TRUE(BuildScreensaver(r).Built);

    // The total counts the files at their full size, not compressed, and includes the project file
    // stored as Options.ini.
    const qint64 total =
        projectBytes.size() + f.bytesA.size() + largeBytes.size() + f.bytesB.size();
    ASSERT_FALSE(seen.isEmpty());
    QStringList files;
    qint64 last = 0;
    for (const TBuildBytes& b : seen) {
        EXPECT_EQ(b.Total, total);
        // Equal values are allowed, since a report may come without new bytes, for instance when
        // the next file begins.
        EXPECT_GE(b.Done, last);
        last = b.Done;
        const QString name = QFileInfo(b.File).fileName();
        // Successive reports on one file are reduced to a single name. A return to an earlier file
        // would add its name again and fail the comparison below.
        if (files.isEmpty() || files.last() != name)
            files << name;
    }
    EXPECT_EQ(last, total);
    EXPECT_EQ(files, (QStringList{"Options.ini", "a.jpg", "large.bmp", "b.png"}));
    EXPECT_GT(seen.size(), files.size()) << "the large file reports while it is stored";
}
