#include "BuildFixture.h"

#include "cli/CliBuild.h"
#include "cli/ProgressLine.h"
#include "project/BuildScreensaver.h"
#include "support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <gtest/gtest.h>

using parvell::test::freshDir;
using parvell::test::readFile;
using parvell::test::writeFile;

namespace {} // namespace

TEST(BuildCommand, BuildsTheStoredOutputAndPrintsTheReport) {
    BuildFixture f;
    TProjectOptions o;
    o.Output = f.dir + "/saved name.scr";
    // The bytes are kept because the archive's first entry, Options.ini, must be the saved project
    // file byte for byte.
    const QByteArray projectBytes = f.saveProject({f.pictureA, f.pictureB}, o);

    // The project is the sole argument, so the output name can come from nowhere but the saved
    // options.
    const CliRun run = runBuild({f.project}, f.stub);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const qint64 size = QFileInfo(o.Output).size();
    // The lines are parted by \n\r, and the last one ends in a plain \n. The size is read from the
    // disk, so the number printed must be that of the finished file.
    EXPECT_EQ(run.out,
              QStringLiteral("saved name.scr\n\rFile Created\n\r%1 bytes output\n").arg(size));
    EXPECT_EQ(run.err, "") << "not a terminal: the report alone";
    const ArchiveContents archive = readArchive(o.Output);
    EXPECT_EQ(archive.names, QStringList({"Options.ini", "a.jpg", "b.png"}));
    EXPECT_EQ(archive.contents.value(0), projectBytes);
}

TEST(BuildCommand, OutputOptionOverridesTheStoredName) {
    BuildFixture f;
    TProjectOptions o;
    o.Output = f.dir + "/stored.scr";
    f.saveProject({f.pictureA}, o);
    const QString given = f.dir + "/given one.scr";
    // Two things vary at once: the value as a word of its own or joined by an equals sign, and the
    // option after or before the project.
    for (const QStringList& args :
         {QStringList{f.project, "--output", given}, QStringList{"--output=" + given, f.project}}) {
        // Without this the second round could pass on the file that the first one wrote.
        QFile::remove(given);
        const CliRun run = runBuild(args, f.stub);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(QFileInfo(given).isFile());
        EXPECT_FALSE(QFileInfo::exists(o.Output));
    }
}

TEST(BuildCommand, WithoutAStoredNameTheProjectNameGivesTheOutput) {
    BuildFixture f;
    // The default options hold no output name, so it is derived from the project: holiday.pvpr
    // gives holiday.scr.
    f.saveProject({f.pictureA});
    EXPECT_EQ(runBuild({f.project}, f.stub).status, 0);
    EXPECT_TRUE(QFileInfo(f.dir + "/holiday.scr").isFile());
}

TEST(BuildCommand, FailuresExitWithOneAndTheErrorText) {
    BuildFixture f;
    TProjectOptions refused;
    // The bar is what gets this name refused. It is used twice: as an argument in the table and as
    // a stored option at the end.
    refused.Output = f.dir + "/a|b.scr";
    // The engine path is part of each case, so that one case can point to an engine that does not
    // exist while its project and arguments are good.
    const struct {
        const char* name;
        QStringList args;
        QString stub;
        QString expected; // part of stderr
    } cases[] = {
        {"missing project", {f.dir + "/none.pvpr"}, f.stub, f.dir + "/none.pvpr"},
        {"no project", {}, f.stub, "Usage: parvell --build"},
        {"two projects", {f.project, f.project}, f.stub, "Usage: parvell --build"},
        {"--output without a name", {f.project, "--output"}, f.stub, "--output"},
        {"unknown option", {f.project, "--fast"}, f.stub, "--fast"},
        {"refused output",
         {f.project, "--output", refused.Output},
         f.stub,
         "Invalid file name - " + refused.Output},
        {"missing engine", {f.project}, f.dir + "/stub.bin", f.dir + "/stub.bin"},
    };
    // The project must exist before the loop: cases that name it should fail for their own reason
    // and not because the file is missing.
    f.saveProject({f.pictureA});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runBuild(c.args, c.stub);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(c.expected)) << run.err.toStdString();
        // Checked for every case, since a command that built first and complained afterwards would
        // leave this file.
        EXPECT_FALSE(QFileInfo::exists(f.dir + "/holiday.scr"));
    }

    // A refused name stored in the project is refused the same way.
    f.saveProject({f.pictureA}, refused);
    // No --output here, so the refusal has to come from the name read out of the project file.
    const CliRun run = runBuild({f.project}, f.stub);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("Invalid file name - " + refused.Output)) << run.err.toStdString();
}

TEST(BuildCommand, AfterADoubleDashAProjectNameMayStartWithADash) {
    BuildFixture f;
    f.saveProject({f.pictureA});
    // Run from the project's folder, so the name is a bare "-holiday.pvpr".
    const QString dashed = f.dir + "/-holiday.pvpr";
    // saveProject writes to f.project, so the dashed name is made by renaming the saved file.
    ASSERT_TRUE(QFile::rename(f.project, dashed));
    // The current folder belongs to the whole process. It is put back straight after the run,
    // before the checks, so that later tests start where they expect to.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(f.dir);
    const CliRun run = runBuild({"--", "-holiday.pvpr"}, f.stub);
    QDir::setCurrent(cwd);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // The dash is kept in the derived name, so -holiday.pvpr gives -holiday.scr. The full path is
    // used because the current folder has been restored by now.
    EXPECT_TRUE(QFileInfo::exists(f.dir + "/-holiday.scr"));

    // Before it, such a name is an option this command does not know.
    const CliRun unknown = runBuild({"--holiday.pvpr"}, f.stub);
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(unknown.err.contains("Unknown option --holiday.pvpr")) << unknown.err.toStdString();
}

// A mistyped command must not open the window on a "project" of that name,
// nor fail for want of a display.
TEST(CommandLine, AMistypedOptionIsAnErrorWithTheUsage) {
    const QString parvell = QStringLiteral(PARVELL_BIN_DIR) + "/parvell";
    ASSERT_TRUE(QFileInfo(parvell).isExecutable()) << parvell.toStdString();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these variables gone, an attempt to open a window could not end in the expected usage
    // error. QT_QPA_PLATFORM goes too, because a value such as offscreen would let Qt start
    // without a display and hide the attempt.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(parvell, {"--verfy", "show.scr"});
    ASSERT_TRUE(p.waitForFinished(30000));
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    // The program's own option error exits with 2, while an unknown option after --build exits
    // with 1.
    EXPECT_EQ(p.exitCode(), 2);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(err.startsWith("Unknown option --verfy\n")) << err.toStdString();
    EXPECT_TRUE(err.contains("parvell --verify FILE")) << err.toStdString();
}

TEST(BuildCommand, AProjectWithoutPicturesBuildsNothing) {
    BuildFixture f;
    f.saveProject({f.pictureA});
    // The first build puts a screensaver in place, so that its removal by the second can be seen.
    ASSERT_EQ(runBuild({f.project}, f.stub).status, 0);
    const QString old = f.dir + "/holiday.scr";
    ASSERT_TRUE(QFileInfo::exists(old));
    // The project file is replaced by hand with one that lists zero pictures.
    writeFile(f.project, "[Header]\r\nNumber=0\r\n");
    const CliRun run = runBuild({f.project}, f.stub);
    // Having nothing to build counts as success: the status is 0 and no report is printed, yet the
    // old output is deleted.
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(old));
}

// With the real program and engine, the screensaver it writes must pass the
// program's own archive check.
TEST(BuildCommand, EndToEndWithTheRealEngine) {
    const QString bin = QStringLiteral(PARVELL_BIN_DIR);
    const QString parvell = bin + "/parvell";
    // The path is used only to compare bytes. The program is not told where its engine is and has
    // to find it by itself.
    const QString engine = bin + "/stub.bin";
    ASSERT_TRUE(QFileInfo(parvell).isExecutable()) << parvell.toStdString();
    ASSERT_TRUE(QFileInfo(engine).isFile()) << engine.toStdString();

    BuildFixture f;
    f.saveProject({f.pictureA, f.pictureB});
    QProcess build;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    build.setProcessEnvironment(env);
    build.start(parvell, {"--build", f.project});
    ASSERT_TRUE(build.waitForFinished(60000));
    EXPECT_EQ(build.exitCode(), 0) << build.readAllStandardError().toStdString();
    const QString output = f.dir + "/holiday.scr";
    EXPECT_TRUE(QString::fromLocal8Bit(build.readAllStandardOutput())
                    .startsWith("holiday.scr\n\rFile Created\n\r"));
    // The output must begin with the engine unchanged. If the file were shorter than the engine,
    // left() would return all of it and the comparison would fail.
    EXPECT_EQ(readFile(output).left(QFileInfo(engine).size()), readFile(engine));

    QProcess verify;
    verify.setProcessEnvironment(env);
    verify.start(parvell, {"--verify", output});
    ASSERT_TRUE(verify.waitForFinished(60000));
    EXPECT_EQ(verify.exitCode(), 0) << verify.readAllStandardOutput().toStdString()
                                    << verify.readAllStandardError().toStdString();
}

TEST(BuildCommand, AnOutputThatIsNoScreensaverIsReplacedOnlyWithForce) {
    BuildFixture f;
    f.saveProject({f.pictureA});
    const QString output = f.dir + "/holiday.scr";
    // Plain text with no archive in it, which the build must not take for an old screensaver.
    writeFile(output, "my notes");

    const CliRun refused = runBuild({f.project}, f.stub);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_EQ(refused.err, output + " exists and is not a screensaver; nothing was written. "
                                    "Give --force to replace it.\n");
    EXPECT_EQ(readFile(output), "my notes");

    const CliRun forced = runBuild({f.project, "--force"}, f.stub);
    EXPECT_EQ(forced.status, 0) << forced.err.toStdString();
    EXPECT_TRUE(forced.out.startsWith("holiday.scr\n\rFile Created\n\r"));
    // Reading the archive back shows that the forced build wrote a complete screensaver and not
    // merely a report.
    EXPECT_EQ(readArchive(output).names, QStringList({"Options.ini", "a.jpg"}));
}

// A real full disk: a tiny file system of our own in a private namespace,
// where the old screensaver fits and the new one does not.
TEST(BuildCommand, AFullDiskFailsTheBuildAndKeepsTheOldScreensaver) {
    const QString bin = QStringLiteral(PARVELL_BIN_DIR);
    const QString parvell = bin + "/parvell";
    const qint64 engineSize = QFileInfo(bin + "/stub.bin").size();
    ASSERT_GT(engineSize, 0);
    // Runs a command that does nothing in a new user and mount namespace. Where the system forbids
    // that, or has no unshare, the result is not 0 and the test is skipped.
    if (QProcess::execute("unshare", {"-rm", "true"}) != 0)
        GTEST_SKIP() << "no private mount namespace here";

    BuildFixture f;
    f.saveProject({f.pictureA});
    const QString old = f.dir + "/old.scr";
    // The old screensaver is built in process with the small stub, so it is far smaller than the
    // one the real program will try to write.
    TBuildRequest small;
    small.ProjectFileName = f.project;
    small.Paths = {f.pictureA};
    small.OutputName = old;
    small.StubFileName = f.stub; // a few kilobytes
    BuildScreensaver(small);
    const QString disk = freshDir("disk");
    // Room for the old file, half the real engine and 16 KiB more. With an old file of 8 KiB and
    // an engine of 1 MiB that is 8 + 512 + 16 = 536 KiB.
    const qint64 kib = (QFileInfo(old).size() + engineSize / 2) / 1024 + 16;
    // If the engine were so small that it fitted on the disk, the build might succeed and the test
    // would show nothing.
    ASSERT_LT(kib * 1024, engineSize);

    // The codes 97 to 99 tell a failed mount, a failed copy and a changed old screensaver apart
    // from the status of the build, which is passed on at the end. The folder listing goes to
    // stderr, after the build's own message.
    const QString script =
        QStringLiteral("mount -t tmpfs -o size=%1k none \"$1\" || exit 97\n"
                       "cp \"$2\" \"$1/show.scr\" || exit 98\n"
                       "\"$3\" --build \"$4\" --output \"$1/show.scr\"; status=$?\n"
                       "cmp -s \"$2\" \"$1/show.scr\" || exit 99\n"
                       "ls -A \"$1\" >&2\n"
                       "exit $status\n")
            .arg(kib);
    QProcess build;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    build.setProcessEnvironment(env);
    // The word sh after the script becomes $0, so the disk, the old file, the program and the
    // project are $1 to $4. The mount lives in the private namespace and goes away with its last
    // process, so nothing is unmounted here.
    build.start("unshare", {"-rm", "sh", "-c", script, "sh", disk, old, parvell, f.project});
    ASSERT_TRUE(build.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(build.readAllStandardError());
    EXPECT_EQ(build.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("Cannot write file " + disk + "/show.scr: No space left on device"))
        << err.toStdString();
    // The old screensaver is still the only file there.
    EXPECT_TRUE(err.endsWith("\nshow.scr\n")) << err.toStdString();
    EXPECT_FALSE(build.readAllStandardOutput().contains("File Created"));
}

TEST(BuildCommand, QuietPrintsNothingButErrors) {
    BuildFixture f;
    f.saveProject({f.pictureA});
    for (const char* quiet : {"--quiet", "-q"}) {
        SCOPED_TRACE(quiet);
        // Each spelling has to create the file anew, since silence alone would not show that a
        // build took place.
        QFile::remove(f.dir + "/holiday.scr");
        const CliRun run = runBuild({f.project, quiet}, f.stub);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(QFileInfo(f.dir + "/holiday.scr").isFile());
    }
    // A missing engine makes the build fail, which shows that quiet mode still lets errors through
    // to stderr.
    const CliRun failed = runBuild({f.project, "--quiet"}, f.dir + "/no-engine.bin");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_TRUE(failed.err.startsWith("Cannot open file " + f.dir + "/no-engine.bin"))
        << failed.err.toStdString();
}

// The real program with its output going to pipes, as in a script: the
// report alone, no progress line and no control characters.
TEST(BuildCommand, OutsideATerminalOnlyTheReportIsPrinted) {
    BuildFixture f;
    f.saveProject({f.pictureA, f.pictureB});
    QProcess build;
    // QProcess connects the child's output to pipes, so the program does not see a terminal.
    build.start(QStringLiteral(PARVELL_BIN_DIR) + "/parvell", {"--build", f.project});
    ASSERT_TRUE(build.waitForFinished(120000));
    EXPECT_EQ(build.exitCode(), 0);
    EXPECT_EQ(build.readAllStandardError(), "");
    const QString out = QString::fromLocal8Bit(build.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith("holiday.scr\n\rFile Created\n\r")) << out.toStdString();
}

TEST(BuildCommand, TheProgressLineFitsItsWidth) {
    using parvell::cli::progressLine;
    // A snapshot holds the path, the bytes done, the total and the seconds passed. In the second
    // case 22.5 of 50 MB is 45%, 22.5 MB in 1.5 s is 15.0 MB/s, and the remaining 27.5 MB take
    // about 1.8 s, shown as 0:02. A megabyte is 1,000,000 bytes: at 1 MB/s, 9,999 MB take 9,999 s,
    // which is 2:46:39.
    const struct {
        const char* name;
        parvell::cli::ProgressSnapshot at;
        int width;
        QString expected;
    } cases[] = {
        {"at the start: no rate yet", {"/p/a.jpg", 0, 1000, 0.1}, 80, "a.jpg    0%"},
        {"under way",
         {"/pics/photo013.bmp", 22500000, 50000000, 1.5},
         80,
         "photo013.bmp   45%  15.0 MB/s  0:02 left"},
        {"rounded down, so 100 % means done", {"a", 999, 1000, 0.2}, 80, "a   99%"},
        {"done", {"a", 1000, 1000, 2}, 80, "a  100%  0.0 MB/s  0:00 left"},
        {"hours left", {"a", 1000000, 10000000000, 1}, 80, "a    0%  1.0 MB/s  2:46:39 left"},
        {"a long name loses its start",
         {"/p/a-very-long-picture-name.jpg", 0, 10, 0},
         20,
         "...re-name.jpg    0%"},
        {"too narrow for the name", {"/p/picture.jpg", 0, 10, 0}, 8, "picture."},
        {"nothing to do", {"a", 0, 0, 3}, 80, "a    0%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString line = progressLine(c.at, c.width);
        EXPECT_EQ(line, c.expected);
        // A line wider than the terminal would wrap, and then it could not be redrawn in place.
        EXPECT_LE(line.size(), c.width);
    }
}
