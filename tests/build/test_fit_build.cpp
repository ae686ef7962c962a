/*
 * Builds screensavers from pictures that are first shrunk to fit inside a given size, and checks
 * which copies end up in the archive. Fitting needs both a size and a fitter function in the build
 * request; the command line supplies them from the project's options or from --fit, which takes
 * precedence. A fitted PNG changes its name to .jpg in the archive, so most tests tell fitted from
 * unfitted by the entry names alone. The pictures on disk and the project file must come through
 * unchanged.
 */
#include "BuildFixture.h"

#include "cli/CliBuild.h"
#include "fitting/FitPicture.h"
#include "fitting/FitPictures.h"
#include "project/BuildScreensaver.h"
#include "support/Sandbox.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace parvell::test;

namespace {

// The large picture, 640x360, is four times this box in both directions, so it is fitted to
// exactly 160x90. The small one, 80x40, lies inside it and needs no fitting.
const QSize kBox(160, 90);

// A project whose first picture is a large photograph kept as PNG (stored
// fitted as holiday.jpg) and whose second is a small JPEG (stored as it is).
struct FitFixture : BuildFixture {
    // The base is constructed first, so its folder and pictureA exist here. pictureA is then
    // overwritten with a real JPEG, so tests must compare it with smallBytes and not with the
    // bytes of the base fixture.
    FitFixture() {
        large = dir + "/holiday.png";
        largeBytes = encoded(photoLike(640, 360), "png");
        writeFile(large, largeBytes);
        smallBytes = encoded(photoLike(80, 40), "jpeg");
        writeFile(pictureA, smallBytes);
    }
    QString large;
    QByteArray largeBytes, smallBytes;
};

// Returns the process after waiting for it to finish, so that its output and exit code can be
// read. The caller owns it. A timeout is recorded as a failure, but the pointer is returned all
// the same.
QProcess* startProgram(const QStringList& args) {
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(PARVELL_BIN_DIR) + "/parvell", args);
    EXPECT_TRUE(p->waitForFinished(120000));
    return p;
}

} // namespace

TEST(FitBuild, TheArchiveHoldsTheFittedCopiesUnderTheirNewNames) {
    FitFixture f;
    const QByteArray projectBytes = f.saveProject({f.large, f.pictureA, f.large});
    TBuildRequest request;
    request.ProjectFileName = f.project;
    // The request's list decides what is built. It has a missing file that the saved project does
    // not list.
    request.Paths = {f.large, f.pictureA, f.large, f.dir + "/gone.png"};
    request.StubFileName = f.stub;
    request.FitInside = kBox;
    request.FitPicture = parvell::fitting::fitPicture;
    QStringList messages;
    const TBuildResult r = BuildScreensaver(request, [&](const QString& m, int) { messages << m; });

    ASSERT_TRUE(r.Built);
    const ArchiveContents archive = readArchive(r.OutputFileName);
    // The large picture is listed twice and is stored twice, both times under its new name.
    EXPECT_EQ(archive.names, QStringList({"Options.ini", "holiday.jpg", "a.jpg", "holiday.jpg"}));
    EXPECT_EQ(archive.contents.value(0), projectBytes);
    // A picture already inside the box is stored byte for byte and is not encoded again.
    EXPECT_EQ(archive.contents.value(2), f.smallBytes);
    EXPECT_EQ(QImage::fromData(archive.contents.value(1), "jpeg").size(), QSize(160, 90));
    EXPECT_EQ(archive.contents.value(1), archive.contents.value(3));
    // A missing picture is named as listed, not by a copy's name.
    EXPECT_EQ(r.LeftOut, QStringList{f.dir + "/gone.png"});
    // The count is of list entries, not of distinct files: the one large picture, listed twice,
    // makes 2.
    EXPECT_TRUE(r.Report.contains("\n\r\n\rPictures fitted to 160x90 (2 pictures): the "
                                  "screensaver is about "))
        << r.Report.toStdString();
    EXPECT_EQ(r.Fitting.Fitted, 2);
    // Four paths were requested, but the total is 3 because the missing picture does not count.
    EXPECT_TRUE(messages.contains("Fitting pictures to 160x90: 2 of 3"));

    // Fitting works on copies: the originals stay as they were, and no build folder may remain.
    EXPECT_EQ(readFile(f.large), f.largeBytes);
    EXPECT_EQ(readFile(f.pictureA), f.smallBytes);
    EXPECT_TRUE(leftoverBuildFolders().isEmpty()) << leftoverBuildFolders().join(' ').toStdString();
}

TEST(FitBuild, WithoutTheHookOrTheSizeNothingIsFitted) {
    FitFixture f;
    f.saveProject({f.large});
    TBuildRequest request;
    request.ProjectFileName = f.project;
    request.Paths = {f.large};
    request.StubFileName = f.stub;
    request.FitInside = kBox; // no fitter given
    TBuildResult r = BuildScreensaver(request);
    EXPECT_EQ(readArchive(r.OutputFileName).names, QStringList({"Options.ini", "holiday.png"}));
    EXPECT_FALSE(r.Report.contains("fitted"));

    // Now the other half is missing: the fitter is set, but a default QSize is not a valid size.
    request.FitInside = QSize();
    request.FitPicture = parvell::fitting::fitPicture;
    r = BuildScreensaver(request);
    EXPECT_EQ(readArchive(r.OutputFileName).names, QStringList({"Options.ini", "holiday.png"}));
}

TEST(FitBuild, TheCommandLineFollowsTheProjectUnlessToldOtherwise) {
    FitFixture f;
    TProjectOptions fitting;
    fitting.FitPictures = kBox;
    struct Case {
        const char* what;
        TProjectOptions options;
        QStringList extra;
        QStringList names;
    };
    const QStringList fitted{"Options.ini", "holiday.jpg", "a.jpg"};
    const QStringList asThey{"Options.ini", "holiday.png", "a.jpg"};
    // --fit wins over the project's size in both directions, to switch fitting off and to set a
    // size. The 3840x2160 case does fit, but both pictures are smaller than that, so the PNG keeps
    // its name.
    const QList<Case> cases = {
        {"the project's size", fitting, {}, fitted},
        {"off for this build", fitting, {"--fit", "off"}, asThey},
        {"given for this build", {}, {"--fit", "160x90"}, fitted},
        {"given in one word", {}, {"--fit=160x90"}, fitted},
        {"a size nothing is larger than", fitting, {"--fit", "3840x2160"}, asThey},
        {"the project's default", {}, {}, asThey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The project is saved again for each case and the previous output is replaced, so the
        // names read below come from this case's options.
        const QByteArray projectBytes = f.saveProject({f.large, f.pictureA}, c.options);
        const CliRun run = runBuild(QStringList{f.project} + c.extra, f.stub);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(readArchive(f.dir + "/holiday.scr").names, c.names);
        EXPECT_EQ(readFile(f.project), projectBytes); // never written
    }
}

TEST(FitBuild, ABadSizeIsAUsageError) {
    FitFixture f;
    f.saveProject({f.large});
    // 10x10 has the right form and is refused all the same. The last entry ends the command line,
    // so --fit has no value to take.
    for (const QStringList& args :
         {QStringList{"--fit", "big"}, QStringList{"--fit", "10x10"}, QStringList{"--fit="},
          QStringList{"--fit", "1920x1080x2"}, QStringList{"--fit"}}) {
        const CliRun run = runBuild(QStringList{f.project} + args, f.stub);
        EXPECT_EQ(run.status, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("--fit needs a size such as 1920x1080"))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("Usage: parvell --build PROJECT")) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(f.dir + "/holiday.scr"));
    }
}

TEST(FitBuild, TheRealProgramFitsAndListsTheNewNames) {
    FitFixture f;
    f.saveProject({f.large, f.pictureA});
    std::unique_ptr<QProcess> help(startProgram({"--help"}));
    EXPECT_TRUE(help->readAllStandardOutput().contains("[--fit WIDTHxHEIGHT|off]"));

    std::unique_ptr<QProcess> build(startProgram({"--build", f.project, "--fit", "160x90"}));
    const QString out = QString::fromLocal8Bit(build->readAllStandardOutput());
    EXPECT_EQ(build->exitCode(), 0) << build->readAllStandardError().toStdString();
    // The singular is expected: a.jpg is inside the box and is not counted.
    EXPECT_TRUE(out.contains("Pictures fitted to 160x90 (1 picture)")) << out.toStdString();

    std::unique_ptr<QProcess> list(startProgram({"--list", f.dir + "/holiday.scr"}));
    const QString listed = QString::fromLocal8Bit(list->readAllStandardOutput());
    EXPECT_EQ(list->exitCode(), 0);
    // The blank before the name and the line break after it make sure that the entire name
    // matches, at the end of its line.
    EXPECT_TRUE(listed.contains(" holiday.jpg\n")) << listed.toStdString();
    EXPECT_TRUE(listed.contains(" a.jpg\n")) << listed.toStdString();
}
