// Building for Linux or Windows: the engine in front of the archive is
// chosen by the platform, from the folder the Linux engine lies in; the
// archive behind it is the same.
#include "BuildFixture.h"

#include "cli/CliBuild.h"
#include "project/BuildScreensaver.h"
#include "support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <gtest/gtest.h>

using parvell::test::readFile;
using parvell::test::writeFile;

namespace {

// Both engines side by side, as after a build or an installation of the
// program; the Windows one begins as Windows programs do.
struct TwoEngines : BuildFixture {
    // The base class is constructed first, so stub is already set when its folder is used for the
    // Windows engine's path.
    TwoEngines() {
        windowsEngine = QFileInfo(stub).dir().filePath("stub-windows.exe");
        // The length is given because the zero byte in fourth place would end a C string. The 30
        // bytes take in the literal's closing zero, and 40 copies make an engine of 1200 bytes.
        windowsBytes = QByteArray("MZ\x90\0 stand-in Windows engine ", 30).repeated(40);
        writeFile(windowsEngine, windowsBytes);
    }
    QByteArray engineBytes(TScreensaverPlatform p) const {
        return p == TScreensaverPlatform::Windows ? windowsBytes : stubBytes;
    }
    QString windowsEngine;
    QByteArray windowsBytes;
};

// The output is the engine's bytes followed by the project's archive.
void expectBuiltWith(const TwoEngines& f, const QString& output, TScreensaverPlatform p,
                     const QByteArray& projectBytes) {
    const QByteArray engine = f.engineBytes(p);
    EXPECT_EQ(readFile(output).left(engine.size()), engine);
    const ArchiveContents archive = readArchive(output);
    // The archive must begin at the very byte where the engine ends: behind the 1200-byte Windows
    // engine the offset is 1200, with no filler between.
    EXPECT_EQ(archive.offset, engine.size());
    // The list fixes the order as well, the project first and then the pictures as requested, so
    // this helper suits only projects built from both fixture pictures.
    EXPECT_EQ(archive.names, QStringList({"Options.ini", "a.jpg", "b.png"}));
    EXPECT_EQ(archive.contents, QList<QByteArray>({projectBytes, f.bytesA, f.bytesB}));
}

} // namespace

TEST(PlatformBuild, ThePlatformPicksTheEngineBesideTheLinuxOne) {
    for (const TScreensaverPlatform p :
         {TScreensaverPlatform::Linux, TScreensaverPlatform::Windows}) {
        SCOPED_TRACE(ScreensaverPlatformName(p).toStdString());
        TwoEngines f;
        const QByteArray projectBytes = f.saveProject({f.pictureA, f.pictureB});
        TBuildRequest r;
        r.ProjectFileName = f.project;
        r.Paths = {f.pictureA, f.pictureB};
        // The request names the Linux engine on both passes; finding the Windows one beside it is
        // left to BuildScreensaver.
        r.StubFileName = f.stub;
        r.Platform = p;
        const TBuildResult result = BuildScreensaver(r);
        ASSERT_TRUE(result.Built);
        // Windows expects ".scr" of a screensaver too: the name is the same.
        EXPECT_EQ(result.OutputFileName, f.dir + "/holiday.scr");
        expectBuiltWith(f, result.OutputFileName, p, projectBytes);
    }
}

TEST(PlatformBuild, AMissingWindowsEngineIsNamedAndNothingIsWritten) {
    TwoEngines f;
    f.saveProject({f.pictureA});
    QFile::remove(f.windowsEngine);
    const QString output = f.dir + "/holiday.scr";
    // The output exists beforehand with known bytes, so a build that truncated or rewrote it
    // before finding the engine missing would show in the comparison below.
    writeFile(output, readFile(f.stub) + "not an archive yet");
    TBuildRequest r;
    r.ProjectFileName = f.project;
    r.Paths = {f.pictureA};
    r.StubFileName = f.stub;
    r.Platform = TScreensaverPlatform::Windows;
    // Replacing a foreign file is allowed, so the file already there cannot be the ground for
    // refusing; only the missing engine is left.
    r.ReplaceForeignOutput = true;
    try {
        BuildScreensaver(r);
        ADD_FAILURE() << "built without the Windows engine";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "Cannot open file " + f.windowsEngine + ": the screensaver engine is missing");
    }
    EXPECT_EQ(readFile(output), readFile(f.stub) + "not an archive yet");

    // The Linux engine beside it is still there and still builds.
    r.Platform = TScreensaverPlatform::Linux;
    EXPECT_TRUE(BuildScreensaver(r).Built);
}

TEST(PlatformBuild, TheWindowsEngineIsNeverTheOutput) {
    TwoEngines f;
    f.saveProject({f.pictureA});
    TBuildRequest r;
    r.ProjectFileName = f.project;
    r.Paths = {f.pictureA};
    r.StubFileName = f.stub;
    r.Platform = TScreensaverPlatform::Windows;
    r.OutputName = f.windowsEngine;
    // Leave to replace foreign files does not reach as far as the engine itself.
    r.ReplaceForeignOutput = true;
    try {
        BuildScreensaver(r);
        ADD_FAILURE() << "the engine was overwritten";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "Cannot create file " + f.windowsEngine + ": it is the screensaver engine");
    }
    EXPECT_EQ(readFile(f.windowsEngine), f.windowsBytes);
}

TEST(PlatformBuildCommand, PlatformOverridesTheProjectForThisBuildOnly) {
    using P = TScreensaverPlatform;
    // Each row gives the platform stored in the project, the extra arguments and the engine
    // expected. Without a flag the stored value decides; with one the flag wins, in either
    // spelling and whatever the case of its letters.
    const struct {
        P stored;
        QStringList flag;
        P built;
    } cases[] = {
        {P::Linux, {}, P::Linux},
        {P::Windows, {}, P::Windows},
        {P::Linux, {"--platform", "windows"}, P::Windows},
        {P::Linux, {"--platform=WINDOWS"}, P::Windows},
        {P::Windows, {"--platform", "Linux"}, P::Linux},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag.join(' ').toStdString());
        TwoEngines f;
        TProjectOptions o;
        o.Platform = c.stored;
        const QByteArray projectBytes = f.saveProject({f.pictureA, f.pictureB}, o);
        const CliRun run = runBuild(QStringList{f.project} + c.flag, f.stub);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith("holiday.scr\n\rFile Created\n\r"));
        // For a project stored as Linux and built with the Windows flag, the engine is the Windows
        // one while the archived project is still the saved bytes, Linux setting included.
        expectBuiltWith(f, f.dir + "/holiday.scr", c.built, projectBytes);
        EXPECT_EQ(readFile(f.project), projectBytes);
    }
}

TEST(PlatformBuildCommand, AnUnknownPlatformIsAUsageErrorAndBuildsNothing) {
    TwoEngines f;
    f.saveProject({f.pictureA});
    // An empty value after the equals sign counts as an unknown platform, while a flag with
    // nothing after it gets its own message. The rows can share one fixture because none of them
    // may create the output.
    const struct {
        QStringList args;
        QString expected;
    } cases[] = {
        {{f.project, "--platform", "mac"},
         "Unknown platform \"mac\": --platform takes linux or windows"},
        {{f.project, "--platform="}, "Unknown platform \"\""},
        {{f.project, "--platform"}, "--platform needs linux or windows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = runBuild(c.args, f.stub);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith(c.expected)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("[--platform linux|windows]")) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(f.dir + "/holiday.scr"));
    }

    // The usage text is also asked of the program itself, run as a separate process and given 30
    // seconds to end.
    QProcess help;
    help.start(QStringLiteral(PARVELL_BIN_DIR) + "/parvell", {"--help"});
    ASSERT_TRUE(help.waitForFinished(30000));
    EXPECT_TRUE(help.readAllStandardOutput().contains("--platform linux|windows"));
}
