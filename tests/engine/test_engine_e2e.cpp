#include "ScreensaverFixture.h"

#include "cases/ArgumentCases.h"
#include "cases/DamagedCopy.h"
#include "support/Sandbox.h"

#include <archive/ArchiveReaderQt.h>
#include <project/BuildScreensaver.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QThread>
#include <QVariant>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace parvell::test;

namespace {

const QColor kRed(220, 30, 30);
const QColor kBlue(30, 40, 220);
const QColor kGreen(20, 150, 60);

TProjectOptions showOptions() {
    TProjectOptions o;
    o.BGColor = optionColor(kGreen);
    o.ShowSpeed = 10;
    o.Transition = 0;
    return o;
}

// How long to wait for the engine to go once the user ends the show. How
// quickly it goes is for bench_engine; here only that it does, so the
// bound is wide enough for a sanitizer build on a loaded machine.
constexpr int kQuitMs = 10000;

// Waits for the process to end; its exit status, or -1 if it did not.
int exitWithin(QProcess& process, int ms) {
    if (!process.waitForFinished(ms)) {
        process.kill();
        process.waitForFinished(2000);
        return -1;
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "the engine crashed";
    // Kept for the test's own checks, and shown when the status is not 0.
    const QByteArray messages = allStandardError(process);
    process.setProperty("stderrSeen", messages);
    if (process.exitCode() != 0)
        std::fprintf(stderr, "engine's messages:\n%s\n", messages.constData());
    return process.exitCode();
}

// Every test runs its engines on an X server of its own.
class EngineEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_display.ok()) << "Xvfb could not be started"; }

    bool start(QProcess& engine, const QString& file, const QStringList& args) {
        return startAndWaitForFirstFrame(engine, m_display, file, args);
    }
    QImage grabScreen() const { return m_display.grab(); }
    // Grabs the screen until `wanted` holds for it, or a deadline wide
    // enough for a loaded machine passes; the last grab. Shows move on by
    // themselves and come round again, so a state is waited for, never
    // assumed to be on screen at some moment.
    template <class Wanted> QImage screenOnceItShows(Wanted wanted, int ms = 20000) const {
        QElapsedTimer waited;
        waited.start();
        QImage screen = grabScreen();
        while (!wanted(screen) && waited.elapsed() < ms) {
            QThread::msleep(50);
            screen = grabScreen();
        }
        return screen;
    }
    // Sends a key to whatever window is under the pointer.
    void pressKey(const char* key = "space") { m_display.xdotool({"key", key}); }
    void movePointer(int x, int y) {
        m_display.xdotool({"mousemove", QString::number(x), QString::number(y)});
    }

    PrivateDisplay m_display;
};

// On a high-DPI screen the picture still lands pixel for pixel, in device
// pixels. (Where pictures land at a scale factor of 1 is the shared
// placement table's, test_engine_cases_e2e.cpp.)
TEST_F(EngineEndToEnd, AtAScaleFactorOfTwoTheFirstPictureLandsInDevicePixels) {
    TProjectOptions o = showOptions();
    o.Center = true;
    const QString file = buildTestScreensaver(
        {solidPicture("red.png", {400, 300}, kRed), solidPicture("blue.png", {400, 300}, kBlue)},
        &o);
    movePointer(5, 5);
    QProcess engine;
    QProcessEnvironment env;
    env.insert("QT_SCALE_FACTOR", "2");
    engine.setProcessEnvironment(env);
    ASSERT_TRUE(start(engine, file, {"/s"})) << allStandardError(engine).toStdString();

    const QImage screen =
        screenOnceItShows([](const QImage& s) { return nearColor(s.pixelColor(960, 540), kRed); });
    ASSERT_EQ(screen.size(), QSize(1920, 1080));
    // Centred: 760..1159 across, 390..689 down; the rest is background.
    for (const QPoint p : {QPoint(760, 390), QPoint(1159, 689), QPoint(960, 540), QPoint(761, 688)})
        EXPECT_TRUE(nearColor(screen.pixelColor(p), kRed)) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(759, 540), QPoint(1160, 540), QPoint(960, 389), QPoint(960, 690),
                           QPoint(0, 0), QPoint(1919, 1079)})
        EXPECT_TRUE(nearColor(screen.pixelColor(p), kGreen)) << p.x() << "," << p.y();

    pressKey();
    EXPECT_EQ(exitWithin(engine, kQuitMs), 0);
}

TEST_F(EngineEndToEnd, SmallMouseMovesAreToleratedALargeOneEndsTheShow) {
    TProjectOptions o = showOptions();
    o.Stretch = true;
    const QString file = buildTestScreensaver({solidPicture("red.png", {64, 48}, kRed)}, &o);
    movePointer(500, 500);
    QProcess engine;
    ASSERT_TRUE(start(engine, file, {"-s"}));
    // Stretched over the whole screen.
    const QImage screen = grabScreen();
    EXPECT_TRUE(nearColor(screen.pixelColor(0, 0), kRed));
    EXPECT_TRUE(nearColor(screen.pixelColor(1919, 1079), kRed));

    movePointer(502, 501);
    movePointer(503, 503);
    EXPECT_FALSE(engine.waitForFinished(500));
    movePointer(700, 700);
    EXPECT_EQ(exitWithin(engine, kQuitMs), 0);
}

TEST_F(EngineEndToEnd, MovesOnToTheNextPictureAndSkipsOnesThatCannotBeDecoded) {
    TProjectOptions o = showOptions();
    o.Stretch = true;
    o.ShowSpeed = 1;
    o.Transition = 129; // plain cuts
    FixturePicture broken{"broken.png", QByteArray("this is not a PNG file at all")};
    const QString file = buildTestScreensaver({broken, solidPicture("red.jpg", {64, 48}, kRed),
                                               solidPicture("blue.bmp", {64, 48}, kBlue)},
                                              &o);
    QProcess engine;
    ASSERT_TRUE(start(engine, file, {"--window"}));
    // The two pictures that can be decoded take turns, a second each; the
    // broken one is never waited for. Each turn is waited for, as a busy
    // machine may be seconds late to look.
    auto shows = [](const QColor& c) {
        return [c](const QImage& s) { return nearColor(s.pixelColor(100, 100), c, 20); };
    };
    EXPECT_TRUE(shows(kRed)(screenOnceItShows(shows(kRed))));
    EXPECT_TRUE(shows(kBlue)(screenOnceItShows(shows(kBlue))));
    EXPECT_TRUE(shows(kRed)(screenOnceItShows(shows(kRed))));
    engine.terminate();
    engine.waitForFinished(3000);
    EXPECT_TRUE(allStandardError(engine).contains("broken.png"));
}

TEST_F(EngineEndToEnd, WindowModeDrawsIntoItsOwnWindowAndEscapeClosesIt) {
    TProjectOptions o = showOptions();
    o.Stretch = true;
    const QString file = buildTestScreensaver({solidPicture("blue.png", {64, 48}, kBlue)}, &o);
    QProcess engine;
    ASSERT_TRUE(start(engine, file, {"--window"}));
    const QImage screen = grabScreen();
    // The window is 960x540 wherever it was put; without a window manager
    // that is the top-left corner, and the rest of the screen is untouched.
    int blue = 0;
    for (int y = 0; y < 1080; y += 20)
        for (int x = 0; x < 1920; x += 20)
            blue += nearColor(screen.pixelColor(x, y), kBlue) ? 1 : 0;
    EXPECT_NEAR(blue, (960 / 20) * (540 / 20), 120);
    movePointer(100, 100);
    pressKey("Escape");
    EXPECT_EQ(exitWithin(engine, kQuitMs), 0);
}

TEST_F(EngineEndToEnd, AResizedWindowGetsItsPictureMadeAgainForTheNewSize) {
    TProjectOptions o = showOptions();
    o.Center = true;
    const QString file = buildTestScreensaver({solidPicture("red.png", {400, 300}, kRed)}, &o);
    QProcess engine;
    ASSERT_TRUE(start(engine, file, {"--window"}));
    EXPECT_TRUE(nearColor(grabScreen().pixelColor(480, 270), kRed));
    m_display.xdotool({"search", "--name", "Parvell slideshow", "windowsize", "1400", "800"});
    // Centred anew in 1400x800: 500..899 across, 250..549 down. A frame
    // merely stretched to the new size would be red at 420,200.
    QElapsedTimer wait;
    wait.start();
    QImage screen;
    do {
        QThread::msleep(100);
        screen = grabScreen();
    } while (!nearColor(screen.pixelColor(420, 200), kGreen) && wait.elapsed() < 10000);
    EXPECT_TRUE(nearColor(screen.pixelColor(420, 200), kGreen));
    EXPECT_TRUE(nearColor(screen.pixelColor(505, 255), kRed));
    EXPECT_TRUE(nearColor(screen.pixelColor(895, 545), kRed));
    EXPECT_TRUE(nearColor(screen.pixelColor(1390, 790), kGreen));
    engine.terminate();
    engine.waitForFinished(3000);
}

TEST_F(EngineEndToEnd, DamageFoundDuringAWindowedShowFailsEvenWhenTheWindowIsClosed) {
    // The show starts, and the check behind it finds the damage a moment
    // later.
    TProjectOptions o = showOptions();
    const QString good = buildTestScreensaver(
        {solidPicture("red.bmp", {64, 48}, kRed), solidPicture("blue.bmp", {64, 48}, kBlue)}, &o);
    const QString bad = freshDir("bad") + "/bad.scr";
    ASSERT_TRUE(writeDamagedCopy(good, damageCase("flipped_byte_in_a_picture"), bad));

    QProcess engine;
    ASSERT_TRUE(start(engine, bad, {"--window"}));
    QElapsedTimer waited;
    waited.start();
    while (!allStandardError(engine).contains("cannot be shown") && waited.elapsed() < 10000) {
        engine.waitForReadyRead(100);
        engine.setProperty("stderrSeen", allStandardError(engine));
    }
    ASSERT_TRUE(allStandardError(engine).contains("cannot be shown"));
    ASSERT_TRUE(m_display.closeWindowNamed("Parvell slideshow"));
    EXPECT_EQ(exitWithin(engine, kQuitMs), 1);
}

TEST_F(EngineEndToEnd, DrawsIntoTheWindowItIsGivenAndEndsWhenItGoes) {
    TProjectOptions o = showOptions();
    o.Stretch = true;
    const QString file = buildTestScreensaver({solidPicture("red.png", {64, 48}, kRed)}, &o);
    const quint32 host = m_display.createWindow(QRect(300, 200, 400, 300));

    for (const QStringList& args :
         {QStringList{"-window-id", QStringLiteral("0x%1").arg(host, 0, 16)},
          QStringList{"/p", QString::number(host)}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QProcess engine;
        ASSERT_TRUE(start(engine, file, args)) << allStandardError(engine).toStdString();
        const QImage screen = grabScreen();
        EXPECT_TRUE(nearColor(screen.pixelColor(301, 201), kRed));
        EXPECT_TRUE(nearColor(screen.pixelColor(698, 498), kRed));
        EXPECT_FALSE(nearColor(screen.pixelColor(299, 199), kRed));
        EXPECT_FALSE(nearColor(screen.pixelColor(701, 501), kRed));
        EXPECT_FALSE(nearColor(screen.pixelColor(960, 800), kRed));
        engine.terminate();
        engine.waitForFinished(3000);
    }

    // The same as xscreensaver runs it: -root, with its window named in the
    // environment. Closing the host ends it.
    QProcess engine;
    QProcessEnvironment env;
    env.insert("XSCREENSAVER_WINDOW", QString::number(host));
    engine.setProcessEnvironment(env);
    ASSERT_TRUE(start(engine, file, {"-root"}));
    EXPECT_TRUE(nearColor(grabScreen().pixelColor(500, 350), kRed));
    m_display.destroyWindow(host);
    EXPECT_EQ(exitWithin(engine, kQuitMs), 0);
}

TEST_F(EngineEndToEnd, RootDrawsOverTheWholeScreen) {
    TProjectOptions o = showOptions();
    o.Stretch = true;
    const QString file = buildTestScreensaver({solidPicture("blue.png", {64, 48}, kBlue)}, &o);
    QProcess engine;
    ASSERT_TRUE(start(engine, file, {"-root"}));
    const QImage screen = grabScreen();
    EXPECT_TRUE(nearColor(screen.pixelColor(0, 0), kBlue));
    EXPECT_TRUE(nearColor(screen.pixelColor(1919, 1079), kBlue));
    engine.terminate();
    engine.waitForFinished(3000);
}

TEST_F(EngineEndToEnd, AMissingWindowIsAnErrorNotACrash) {
    TProjectOptions o = showOptions();
    const QString file = buildTestScreensaver({solidPicture("blue.png", {64, 48}, kBlue)}, &o);
    QProcess engine;
    engine.setProcessEnvironment(m_display.environment());
    engine.start(file, {"-window-id", "0x7ffffff"});
    EXPECT_EQ(exitWithin(engine, kQuitMs), 1);
    EXPECT_TRUE(allStandardError(engine).contains("0x7ffffff"));
}

TEST_F(EngineEndToEnd, AnArchiveWithoutPicturesShowsTheBackgroundAndSaysSo) {
    TProjectOptions o = showOptions();
    const QString file = buildTestScreensaver({FixturePicture{"gone.png", QByteArray()}}, &o);
    ASSERT_EQ(parvell::ArchiveReader(file).entries().size(), 1);
    QProcess engine;
    ASSERT_TRUE(start(engine, file, {"/s"}));
    const QImage screen = grabScreen();
    EXPECT_TRUE(nearColor(screen.pixelColor(10, 10), kGreen));
    EXPECT_TRUE(nearColor(screen.pixelColor(1900, 1060), kGreen));
    // The message is drawn across the middle.
    int other = 0;
    for (int x = 600; x < 1320; ++x)
        other += nearColor(screen.pixelColor(x, 540), kGreen) ? 0 : 1;
    EXPECT_GT(other, 5);
    pressKey();
    EXPECT_EQ(exitWithin(engine, kQuitMs), 0);
}

TEST_F(EngineEndToEnd, WithoutOpenGlTheShowRunsWithCutsAndSaysSo) {
    TProjectOptions o = showOptions();
    o.Stretch = true;
    const QString file = buildTestScreensaver({solidPicture("red.png", {64, 48}, kRed)}, &o);
    QProcess engine;
    QProcessEnvironment env;
    env.insert("QT_XCB_GL_INTEGRATION", "none");
    engine.setProcessEnvironment(env);
    ASSERT_TRUE(start(engine, file, {"/s"}));
    EXPECT_TRUE(nearColor(grabScreen().pixelColor(960, 540), kRed));
    pressKey();
    EXPECT_EQ(exitWithin(engine, kQuitMs), 0);
    EXPECT_TRUE(allStandardError(engine).contains("plain cuts"));
}

TEST_F(EngineEndToEnd, NoArgumentShowsWhatThisIsAndHowToRunIt) {
    QProcess engine;
    engine.setProcessEnvironment(m_display.environment());
    engine.start(engineFile(), {});
    ASSERT_TRUE(engine.waitForStarted());
    EXPECT_FALSE(engine.waitForFinished(800)) << "the About window should stay until closed";
    engine.terminate();
    engine.waitForFinished(3000);
}

TEST_F(EngineEndToEnd, TheDemoProjectRunsFullScreenWithTransitions) {
    const QString dir = freshDir("demo");
    QProcess make;
    make.start("bash", {PARVELL_SOURCE_DIR "/scripts/make-demo.sh", dir});
    ASSERT_TRUE(make.waitForFinished(20000));
    const QString project = QString::fromLocal8Bit(make.readAllStandardOutput()).trimmed();
    const TProjectData data = ReadProjectFile(project);
    ASSERT_GE(data.Paths.size(), 2);
    TBuildRequest request;
    request.ProjectFileName = project;
    request.Paths = data.Paths;
    request.StubFileName = engineFile();
    request.OutputName = dir + "/demo.scr";
    const TBuildResult built = BuildScreensaver(request);
    ASSERT_TRUE(built.Built);

    QProcess engine;
    ASSERT_TRUE(start(engine, built.OutputFileName, {"/s"}));
    const QImage first = grabScreen();
    // The demo changes pictures every few seconds with a random effect;
    // the engine reports each transition it has drawn.
    QElapsedTimer wait;
    wait.start();
    while (!allStandardError(engine).contains("transition \"") && wait.elapsed() < 20000) {
        engine.waitForReadyRead(200);
        engine.setProperty("stderrSeen", allStandardError(engine));
    }
    EXPECT_TRUE(allStandardError(engine).contains("transition \""));
    EXPECT_NE(screenOnceItShows([&first](const QImage& s) { return s != first; }), first)
        << "the second picture should be on screen";
    pressKey();
    EXPECT_EQ(exitWithin(engine, kQuitMs), 0);
}

// The engine started as the argument table says: Settings shows the About
// window, which Escape closes; Invalid ends at once with status 1 and the
// error on stderr.
class EngineArguments : public ::testing::TestWithParam<ArgumentCase> {
protected:
    PrivateDisplay m_display;
};

TEST_P(EngineArguments, RunAsTheTableSays) {
    ASSERT_TRUE(m_display.ok());
    const ArgumentCase& c = GetParam();
    QStringList args;
    for (const std::string& arg : c.args)
        args << QString::fromStdString(arg);
    QProcessEnvironment env = m_display.environment();
    if (!c.environment.empty())
        env.insert("XSCREENSAVER_WINDOW", QString::fromStdString(c.environment));
    QProcess engine;
    engine.setProcessEnvironment(env);
    engine.start(engineFile(), args);
    ASSERT_TRUE(engine.waitForStarted());
    if (c.onLinux.mode == EngineMode::Invalid) {
        EXPECT_EQ(exitWithin(engine, kQuitMs), 1);
        const QString said = QString::fromUtf8(allStandardError(engine));
        EXPECT_TRUE(said.contains(QString::fromStdString(c.onLinux.error))) << said.toStdString();
        return;
    }
    // The About window stays until Escape, pressed with the pointer over it.
    bool seen = false;
    QElapsedTimer waited;
    waited.start();
    while (engine.state() == QProcess::Running && waited.elapsed() < 30000) {
        const QByteArray window =
            m_display.xdotool({"search", "--onlyvisible", "--name", "Parvell screensaver"})
                .trimmed()
                .split('\n')
                .value(0);
        if (!window.isEmpty()) {
            seen = true;
            m_display.xdotool({"mousemove", "--window", QString::fromLatin1(window), "20", "20"});
            m_display.xdotool({"key", "Escape"});
        }
        engine.waitForFinished(500);
    }
    EXPECT_TRUE(seen) << "no About window";
    if (engine.state() != QProcess::NotRunning) {
        engine.kill();
        engine.waitForFinished(3000);
        FAIL() << "Escape did not close the About window";
    }
    EXPECT_EQ(engine.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(engine.exitCode(), 0) << allStandardError(engine).constData();
}

INSTANTIATE_TEST_SUITE_P(
    Table, EngineArguments,
    ::testing::ValuesIn(quickEngineCases(parvell::show::EnginePlatform::Linux)),
    [](const auto& info) { return argumentCaseName(info.param, info.index); });

} // namespace
