// The Windows engine run under Wine as Windows runs a screensaver, looked
// at on an X server of the test's own: what the shared tables of
// test_wine_cases.cpp do not hold.
#include "WineSession.h"
#include "WineShow.h"

#include "cases/ArgumentCases.h"
#include "support/Sandbox.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRect>
#include <QThread>
#include <QTransform>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace parvell::test;

namespace {

const QColor kRed(220, 30, 30);
const QColor kBlue(30, 40, 220);
const QColor kGreen(20, 150, 60);

// A picture of one colour.
QImage filled(const QSize& size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TProjectOptions options(int showSpeed = 60, int transition = 129) {
    TProjectOptions o;
    o.Center = true;
    o.BGColor = optionColor(kGreen);
    o.ShowSpeed = showSpeed;
    o.Transition = transition;
    return o;
}

// Written in the format the name's extension says, or in `format` when
// that is given (Qt has no writer named after every extension).
FixturePicture encoded(const QString& name, const QImage& image, const char* format = nullptr) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QByteArray byName = name.section('.', -1).toUpper().toLatin1();
    image.save(&buffer, format ? format : byName.constData(), 95);
    return {name, bytes};
}

QColor at(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

// The engine, started as Windows starts it, with a trace to follow it by.
class WineEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString why;
        wine = WineSession::get(&why);
        if (!wine)
            GTEST_SKIP() << "Wine is unavailable: " << why.toStdString();
        trace = freshDir(QStringLiteral("trace")) + QStringLiteral("/trace.txt");
    }

    void TearDown() override {
        if (engine.state() != QProcess::NotRunning) {
            engine.kill();
            engine.waitForFinished(10000);
        }
    }

    void start(const QString& file, const QStringList& args) {
        wine->start(engine, file, args, trace);
    }

    // Starts the screensaver and waits for its first picture on screen,
    // faded in all the way.
    bool startShow(const QString& file) {
        start(file, {QStringLiteral("/s")});
        return waitForTrace(trace, "first picture whole", &engine);
    }

    // Grabs the screen until `ready` holds for a grab (the engine may still
    // be drawing when it says the frame is presented); the last grab.
    QImage grabWhen(const std::function<bool(const QImage&)>& ready, int timeoutMs = 30000) {
        QDeadlineTimer deadline(timeoutMs);
        QImage image;
        do {
            image = wine->grab();
            if (!image.isNull() && ready(image))
                break;
            QThread::msleep(100);
        } while (!deadline.hasExpired());
        return image;
    }

    // Ends the show with a key and expects it to go with status 0.
    void endWithKey() {
        wine->xdotool({QStringLiteral("key"), QStringLiteral("a")});
        ASSERT_TRUE(waitForExit(engine)) << readTrace(trace).constData();
        EXPECT_EQ(engineExitCode(engine, trace), 0) << readTrace(trace).constData();
    }

    WineSession* wine = nullptr;
    QProcess engine;
    QString trace;
};

// --- the show's motion -------------------------------------------------------

TEST_F(WineEngineTest, PanZoomMovesThePictureWhileItIsHeld) {
    // Fine squares over the whole screen: a drift of a few pixels changes
    // many points. One picture, so nothing but the pan and zoom moves.
    TProjectOptions o = options(5, 129);
    o.Stretch = true;
    QImage squares = filled({960, 540}, kRed);
    {
        QPainter paint(&squares);
        for (int y = 0; y < 540; y += 6)
            for (int x = (y / 6) % 2 * 6; x < 960; x += 12)
                paint.fillRect(x, y, 6, 6, kBlue);
    }
    const QString show = buildWindowsScreensaver({encoded("squares.png", squares)}, o, "PanZoom=1");
    ASSERT_TRUE(startShow(show));
    const QImage first = wine->grab();
    QThread::msleep(1200);
    const QImage later = wine->grab();
    ASSERT_FALSE(first.isNull() || later.isNull());
    int changed = 0, points = 0;
    for (int y = 20; y < 1080; y += 37)
        for (int x = 20; x < 1920; x += 41, ++points)
            changed += !nearColor(at(first, x, y), at(later, x, y), 40);
    EXPECT_GT(changed, points / 10) << changed << " of " << points << " points changed\n"
                                    << readTrace(trace).constData();
    endWithKey();
}

TEST_F(WineEngineTest, FirstPictureFadesInFromTheBackground) {
    TProjectOptions o = options();
    o.Stretch = true;
    QImage red = filled({192, 108}, kRed);
    const QString show = buildWindowsScreensaver({encoded("red.png", red)}, o);
    start(show, {QStringLiteral("/s")});
    // On the way from the background to the picture: each channel the same
    // part of the way.
    const auto between = [](const QColor& c) {
        const double part = (c.red() - kGreen.red()) / double(kRed.red() - kGreen.red());
        const auto near = [part](int value, int from, int to) {
            return std::abs(value - (from + part * (to - from))) < 16;
        };
        return part > 0.12 && part < 0.88 && near(c.green(), kGreen.green(), kRed.green()) &&
               near(c.blue(), kGreen.blue(), kRed.blue());
    };
    // One pixel at a time: each frame of the fade stays long enough to be
    // seen, also on a busy machine.
    bool seen = false;
    QDeadlineTimer deadline(60000);
    for (int i = 0; !deadline.hasExpired() && engine.state() == QProcess::Running; ++i) {
        if (between(wine->pixel(960, 540)))
            seen = true;
        if (i % 64 == 0 && readTrace(trace).contains("fade-in "))
            break;
    }
    EXPECT_TRUE(seen) << "no frame between the background and the picture\n"
                      << readTrace(trace).constData();
    EXPECT_TRUE(readTrace(trace).contains("fade-in from the background"))
        << readTrace(trace).constData();
    EXPECT_TRUE(nearColor(at(wine->grab(), 960, 540), kRed));
    endWithKey();
}

// --- the show goes on -------------------------------------------------------

// True when every point of a 5x5 grid over the screen shows `color`.
bool wholeScreenIs(const QImage& image, const QColor& color) {
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j)
            if (!nearColor(at(image, image.width() * i / 6, image.height() * j / 6), color, 20))
                return false;
    return true;
}

TEST_F(WineEngineTest, MovesToTheNextPictureThroughATransition) {
    // Six seconds each, so the change takes its longest (two seconds) and a
    // loaded machine still puts frames of it on screen; the first effect.
    TProjectOptions o = options(6, 0);
    o.Stretch = true;
    const QImage red = filled({192, 108}, kRed);
    const QImage blue = filled({192, 108}, kBlue);
    const QString show =
        buildWindowsScreensaver({encoded("red.png", red), encoded("blue.png", blue)}, o);
    ASSERT_TRUE(startShow(show));
    EXPECT_TRUE(
        wholeScreenIs(grabWhen([](const QImage& s) { return wholeScreenIs(s, kRed); }), kRed));

    // Between the start of the change and its end, some frame on screen is
    // neither picture.
    ASSERT_TRUE(waitForTrace(trace, "transition start", &engine));
    bool between = false;
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && !readTrace(trace).contains("transition \"")) {
        const QImage s = wine->grab();
        if (!wholeScreenIs(s, kRed) && !wholeScreenIs(s, kBlue))
            between = true;
    }
    EXPECT_TRUE(between) << readTrace(trace).constData();
    EXPECT_TRUE(
        wholeScreenIs(grabWhen([](const QImage& s) { return wholeScreenIs(s, kBlue); }), kBlue));
    EXPECT_FALSE(readTrace(trace).contains(" 0 frames")) << readTrace(trace).constData();
    endWithKey();
}

// --- what ends it -----------------------------------------------------------

struct InputCase {
    const char* name;
    QStringList xdotool;
};

class WineInput : public WineEngineTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(WineInput, EndsTheShowWithStatusZero) {
    QImage red = filled({64, 48}, kRed);
    const QString show = buildWindowsScreensaver({encoded("red.png", red)}, options());
    ASSERT_TRUE(startShow(show));
    // A nudge of the mouse by a pixel or two is no reason to stop.
    wine->xdotool({"mousemove_relative", "--", "2", "1"});
    QThread::msleep(1500);
    ASSERT_EQ(engine.state(), QProcess::Running) << "a two-pixel nudge ended the show";
    wine->xdotool(GetParam().xdotool);
    ASSERT_TRUE(waitForExit(engine)) << GetParam().name << " did not end the show";
    EXPECT_EQ(engineExitCode(engine, trace), 0) << readTrace(trace).constData();
}

INSTANTIATE_TEST_SUITE_P(
    Input, WineInput,
    ::testing::Values(InputCase{"Key", {"key", "space"}}, InputCase{"Click", {"click", "1"}},
                      InputCase{"MouseMove", {"mousemove_relative", "--", "120", "80"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- pictures the right way up ------------------------------------------------

TEST_F(WineEngineTest, JpegIsTurnedUprightByItsExifOrientation) {
    // Stored lying on its side; orientation 6 says "turn a quarter clockwise".
    const QImage upright = twoHalves(200, 400, kRed, kBlue);
    const QImage stored = upright.transformed(QTransform().rotate(-90));
    ASSERT_EQ(stored.size(), QSize(400, 200));
    const QString show =
        buildWindowsScreensaver({{"turned.jpg", jpegWithOrientation(stored, 6)}}, options());
    ASSERT_TRUE(startShow(show));
    // Upright: 200 wide, 400 high, centred; red above, blue below.
    const QImage s = grabWhen([](const QImage& s) { return nearColor(at(s, 960, 440), kRed); });
    EXPECT_TRUE(nearColor(at(s, 960, 440), kRed)) << at(s, 960, 440).name().toStdString();
    EXPECT_TRUE(nearColor(at(s, 960, 640), kBlue)) << at(s, 960, 640).name().toStdString();
    EXPECT_TRUE(nearColor(at(s, 865, 540), kRed, 60) || nearColor(at(s, 865, 540), kBlue, 60));
    EXPECT_TRUE(nearColor(at(s, 855, 540), kGreen)) << at(s, 855, 540).name().toStdString();
    EXPECT_TRUE(nearColor(at(s, 960, 335), kGreen)) << at(s, 960, 335).name().toStdString();
    endWithKey();
}

struct FormatCase {
    const char* name;
    const char* file;
    QByteArray (*encode)(const QImage&);
};

class WineCoreFormat : public WineEngineTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(WineCoreFormat, IsShownTheRightWayUp) {
    const FormatCase& c = GetParam();
    const QString show =
        buildWindowsScreensaver({{c.file, c.encode(twoHalves(300, 200, kRed, kBlue))}}, options());
    ASSERT_TRUE(startShow(show));
    const QImage s = grabWhen([](const QImage& s) { return nearColor(at(s, 960, 470), kRed); });
    EXPECT_TRUE(nearColor(at(s, 960, 470), kRed)) << c.name << at(s, 960, 470).name().toStdString();
    EXPECT_TRUE(nearColor(at(s, 960, 610), kBlue))
        << c.name << at(s, 960, 610).name().toStdString();
    EXPECT_TRUE(nearColor(at(s, 805, 540), kGreen)) << c.name;
    endWithKey();
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WineCoreFormat,
    ::testing::Values(FormatCase{"Pcx", "up.pcx", encodePcx},
                      FormatCase{"TargaFromTheBottom", "up.tga",
                                 [](const QImage& i) { return encodeTga(i, false); }},
                      FormatCase{"TargaFromTheTop", "down.tga",
                                 [](const QImage& i) { return encodeTga(i, true); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The formats WIC decodes (and WBMP, which the core does), each shown; a
// JPEG also under another of its names.
struct DecodedCase {
    const char* name;
    const char* file;
    QColor color;
    const char* format = nullptr; // Qt's writer, when the extension is not its name
};

class WineDecodes : public WineEngineTest, public ::testing::WithParamInterface<DecodedCase> {};

TEST_P(WineDecodes, PictureIsShown) {
    const DecodedCase& c = GetParam();
    QImage image = filled({64, 48}, c.color);
    const FixturePicture picture = encoded(c.file, image, c.format);
    ASSERT_FALSE(picture.bytes.isEmpty()) << "Qt cannot write " << c.file;
    const QString show = buildWindowsScreensaver({picture}, options());
    ASSERT_TRUE(startShow(show));
    const QImage s =
        grabWhen([&c](const QImage& s) { return nearColor(at(s, 960, 540), c.color); });
    EXPECT_TRUE(nearColor(at(s, 960, 540), c.color))
        << c.name << " " << at(s, 960, 540).name().toStdString();
    EXPECT_TRUE(nearColor(at(s, 960 - 40, 540), kGreen)) << c.name;
    endWithKey();
}

INSTANTIATE_TEST_SUITE_P(Formats, WineDecodes,
                         ::testing::Values(DecodedCase{"Bmp", "red.bmp", kRed},
                                           DecodedCase{"Tiff", "red.tif", kRed},
                                           DecodedCase{"Ico", "red.ico", kRed},
                                           DecodedCase{"Wbmp", "white.wbmp", Qt::white},
                                           DecodedCase{"Jfif", "red.jfif", kRed, "JPEG"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WineEngineTest, MetafileIsDrawnAtItsOwnSize) {
    // 200 x 100 at 96 dpi, centred: 860..1060 across, 490..590 down.
    const QString show =
        buildWindowsScreensaver({{"drawn.wmf", encodeWmf(200, 100, kRed)}}, options());
    ASSERT_TRUE(startShow(show));
    const QImage s = grabWhen([](const QImage& s) { return nearColor(at(s, 960, 540), kRed); });
    EXPECT_TRUE(nearColor(at(s, 960, 540), kRed)) << at(s, 960, 540).name().toStdString();
    EXPECT_TRUE(nearColor(at(s, 866, 496), kRed)) << at(s, 866, 496).name().toStdString();
    for (const QPoint p : {QPoint(854, 540), QPoint(1066, 540), QPoint(960, 484), QPoint(960, 596)})
        EXPECT_TRUE(nearColor(at(s, p.x(), p.y()), kGreen))
            << p.x() << "," << p.y() << " is " << at(s, p.x(), p.y()).name().toStdString();
    endWithKey();
}

// --- settings and preview ---------------------------------------------------

// The engine started as the argument table says: Settings shows the
// settings box, answered with a key; Invalid traces the error and shows it
// in a message, closed here, and ends with status 1.
class WineArguments : public WineEngineTest, public ::testing::WithParamInterface<ArgumentCase> {
protected:
    void answerSettingsBox() {
        QDeadlineTimer deadline(30000);
        quint32 box = 0;
        while (!deadline.hasExpired() && !(box = wine->windowNamed("Parvell screensaver")))
            QThread::msleep(100);
        ASSERT_NE(box, 0u) << "no message box";
        // Keys go to the window under the pointer on a server without a
        // window manager. The box is named before it is on the screen, so
        // the pointer is put on it again until it has answered.
        QDeadlineTimer answered(60000);
        while (!answered.hasExpired() && engine.state() == QProcess::Running) {
            wine->xdotool({"mousemove", "--window", QString::number(box), "20", "20"});
            wine->xdotool({"key", "Return"});
            engine.waitForFinished(1000);
        }
    }

    // The message would go by itself after a few seconds; its close box
    // saves the wait.
    void closeMessage() {
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && engine.state() == QProcess::Running) {
            wine->closeWindowNamed("Parvell screensaver");
            engine.waitForFinished(500);
        }
    }
};

TEST_P(WineArguments, RunAsTheTableSays) {
    const ArgumentCase& c = GetParam();
    const bool settings = c.onWindows.mode == EngineMode::Settings;
    QStringList args;
    for (const std::string& arg : c.args)
        args << QString::fromStdString(arg);
    // What xscreensaver would say is there for Windows to ignore.
    QProcessEnvironment more;
    if (!c.environment.empty())
        more.insert("XSCREENSAVER_WINDOW", QString::fromStdString(c.environment));
    wine->start(engine, windowsEngineFile(), args, trace, more);
    const QByteArray traced =
        settings ? QByteArray("settings")
                 : QByteArray("invalid arguments: ") + QByteArray::fromStdString(c.onWindows.error);
    ASSERT_TRUE(waitForTrace(trace, traced, &engine));
    if (settings)
        answerSettingsBox();
    else
        closeMessage();
    ASSERT_EQ(engine.state(), QProcess::NotRunning);
    EXPECT_EQ(engineExitCode(engine, trace), settings ? 0 : 1) << readTrace(trace).constData();
}

INSTANTIATE_TEST_SUITE_P(
    Table, WineArguments,
    ::testing::ValuesIn(quickEngineCases(parvell::show::EnginePlatform::Windows)),
    [](const auto& info) { return argumentCaseName(info.param, info.index); });

// Wine draws no OpenGL into another program's child window, so the
// preview is checked for what Wine does: the engine takes the size of the
// parent's client area and goes when the parent goes.
TEST_F(WineEngineTest, PreviewTakesItsParentsSizeAndGoesWithIt) {
    if (!QFile::exists(previewParentFile()))
        GTEST_SKIP() << "wine-preview-parent.exe was not built";
    QImage red = filled({64, 48}, kRed);
    const QString show = buildWindowsScreensaver({encoded("red.png", red)}, options());
    const QString windowsPath = "Z:" + QDir::toNativeSeparators(show).replace('/', '\\');
    // The parent starts the engine with "/p HWND" and closes after 8 s.
    start(previewParentFile(), {"320", "240", "8000", windowsPath});
    ASSERT_TRUE(waitForTrace(trace, "preview 320x240", &engine)) << readTrace(trace).constData();
    ASSERT_TRUE(waitForExit(engine, 90000)) << readTrace(trace).constData();
    // The parent passes on the engine's status: 98 had it outlived its window.
    EXPECT_EQ(engine.exitCode(), 0) << readTrace(trace).constData();
    EXPECT_TRUE(readTrace(trace).contains("exit 0")) << readTrace(trace).constData();
}

} // namespace
