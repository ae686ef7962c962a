// The Windows engine run under Wine as Windows runs a screensaver, looked
// at on an X server of the test's own.
#include "WineSession.h"
#include "WineShow.h"

#include "cases/ArgumentCases.h"
#include "support/Sandbox.h"

#include <archive/ArchiveReaderQt.h>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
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
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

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
        EXPECT_EQ(engine.exitCode(), 0) << readTrace(trace).constData();
    }

    WineSession* wine = nullptr;
    QProcess engine;
    QString trace;
};

// --- where the first picture lands ------------------------------------------

struct PlacementCase {
    const char* name;
    QSize picture;
    bool center, autoSize, stretch, keepAspect;
    QRect expected; // on the 1920x1080 screen
};

class WinePlacement : public WineEngineTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(WinePlacement, FirstPictureLandsWhereTheOptionsSay) {
    const PlacementCase& c = GetParam();
    TProjectOptions o = options();
    o.Center = c.center;
    o.AutoSize = c.autoSize;
    o.Stretch = c.stretch;
    o.KeepAspect = c.keepAspect;
    QImage red = filled(c.picture, kRed);
    const QString show = buildWindowsScreensaver({encoded("red.png", red)}, o);
    ASSERT_TRUE(startShow(show));

    const QRect r = c.expected;
    const QImage screen = grabWhen(
        [&](const QImage& s) { return nearColor(at(s, r.center().x(), r.center().y()), kRed); });
    // Just inside each corner: the picture; just outside each edge that is
    // on screen: the background.
    const QPoint inside[] = {r.topLeft() + QPoint(3, 3), r.topRight() + QPoint(-3, 3),
                             r.bottomLeft() + QPoint(3, -3), r.bottomRight() + QPoint(-3, -3)};
    for (const QPoint& p : inside)
        EXPECT_TRUE(nearColor(at(screen, p.x(), p.y()), kRed))
            << c.name << ": " << p.x() << "," << p.y() << " is "
            << at(screen, p.x(), p.y()).name().toStdString();
    const QPoint outside[] = {
        QPoint(r.left() - 3, r.center().y()), QPoint(r.right() + 3, r.center().y()),
        QPoint(r.center().x(), r.top() - 3), QPoint(r.center().x(), r.bottom() + 3)};
    for (const QPoint& p : outside) {
        if (QRect(0, 0, kScreenWidth, kScreenHeight).contains(p)) {
            EXPECT_TRUE(nearColor(at(screen, p.x(), p.y()), kGreen))
                << c.name << ": " << p.x() << "," << p.y() << " is "
                << at(screen, p.x(), p.y()).name().toStdString();
        }
    }
    endWithKey();
}

INSTANTIATE_TEST_SUITE_P(
    Options, WinePlacement,
    ::testing::Values(
        PlacementCase{"centred", {400, 300}, true, false, false, false, {760, 390, 400, 300}},
        PlacementCase{"top left", {400, 300}, false, false, false, false, {0, 0, 400, 300}},
        PlacementCase{
            "stretched, keeping aspect", {400, 100}, true, false, true, true, {0, 300, 1920, 480}},
        PlacementCase{
            "shrunk to the screen", {3840, 1080}, true, true, false, true, {0, 270, 1920, 540}}),
    [](const auto& info) {
        QString n = QString::fromLatin1(info.param.name);
        n.remove(QRegularExpression("[^A-Za-z]"));
        return n.toStdString();
    });

// --- the newer show options ---------------------------------------------------

TEST_F(WineEngineTest, FillCoversTheScreenCroppingBothSidesEvenly) {
    // 4:1, left half red, right half blue: filled, 4320x1080 centred, so
    // every edge is picture and the halves meet in the middle of the screen.
    QImage wide = filled({400, 100}, kBlue);
    QPainter(&wide).fillRect(0, 0, 200, 100, kRed);
    const QString show = buildWindowsScreensaver({encoded("wide.png", wide)}, options(), "Fill=1");
    ASSERT_TRUE(startShow(show));
    const QImage s = grabWhen([](const QImage& s) {
        return nearColor(at(s, 2, 540), kRed) && nearColor(at(s, 1917, 540), kBlue);
    });
    for (const QPoint p : {QPoint(2, 2), QPoint(2, 1077), QPoint(940, 540), QPoint(940, 2)})
        EXPECT_TRUE(nearColor(at(s, p.x(), p.y()), kRed))
            << p.x() << "," << p.y() << " is " << at(s, p.x(), p.y()).name().toStdString();
    for (const QPoint p :
         {QPoint(1917, 2), QPoint(1917, 1077), QPoint(980, 540), QPoint(980, 1077)})
        EXPECT_TRUE(nearColor(at(s, p.x(), p.y()), kBlue))
            << p.x() << "," << p.y() << " is " << at(s, p.x(), p.y()).name().toStdString();
    endWithKey();
}

// How many points of a grid over `area` satisfy `test`.
int pointsWhere(const QImage& image, const QRect& area, int step,
                const std::function<bool(const QColor&)>& test) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); y += step)
        for (int x = area.left(); x <= area.right(); x += step)
            n += test(at(image, x, y));
    return n;
}

TEST_F(WineEngineTest, NameCaptionIsLegibleInTheBottomRightCorner) {
    TProjectOptions o = options();
    o.Stretch = true;
    QImage red = filled({192, 108}, kRed);
    const QString show =
        buildWindowsScreensaver({encoded("Harbour at dusk.png", red)}, o, "Captions=Name");
    ASSERT_TRUE(startShow(show));
    // White text on a dark backdrop, a little in from the corner; the rest
    // of the screen is the picture.
    const QRect corner(1920 - 640, 1080 - 140, 640, 140);
    const auto light = [](const QColor& c) {
        return c.red() > 200 && c.green() > 200 && c.blue() > 200;
    };
    const auto dark = [](const QColor& c) { return c.red() < 130 && c.green() < 60; };
    const QImage s = grabWhen([&](const QImage& s) {
        return pointsWhere(s, corner, 2, light) > 100 && pointsWhere(s, corner, 2, dark) > 200;
    });
    // Fifteen letters of about 36 pixels: much more than a few dots.
    EXPECT_GT(pointsWhere(s, corner, 2, light), 100) << "no white text in the corner";
    EXPECT_GT(pointsWhere(s, corner, 2, dark), 200) << "no dark backdrop in the corner";
    EXPECT_GT(pointsWhere(s, QRect(1920 - 320, 1080 - 140, 100, 140), 2, light), 10)
        << "the text is not as wide as the name";
    const auto notRed = [](const QColor& c) { return !nearColor(c, kRed, 20); };
    EXPECT_EQ(pointsWhere(s, QRect(0, 0, 1920, 900), 16, notRed), 0);
    EXPECT_EQ(pointsWhere(s, QRect(0, 900, 1200, 180), 16, notRed), 0);
    // The margin: the corner itself is picture.
    EXPECT_TRUE(nearColor(at(s, 1917, 1077), kRed)) << at(s, 1917, 1077).name().toStdString();
    endWithKey();
}

// The date comes from the build, which looked it up in the file; the
// engine shows it in the user's long date format.
TEST_F(WineEngineTest, DateCaptionShowsTheDateTheBuildFound) {
    TProjectOptions o = options();
    o.Stretch = true;
    QImage red = filled({192, 108}, kRed);
    const QString show = buildWindowsScreensaver({encoded("tree.png", red)}, o, "Captions=Date");
    ASSERT_TRUE(startShow(show));
    const QRect corner(1920 - 640, 1080 - 140, 640, 140);
    const auto light = [](const QColor& c) {
        return c.red() > 200 && c.green() > 200 && c.blue() > 200;
    };
    const QImage s =
        grabWhen([&](const QImage& s) { return pointsWhere(s, corner, 2, light) > 100; });
    // A date is longer than "tree": more than a word's worth of text.
    EXPECT_GT(pointsWhere(s, corner, 2, light), 100) << "no date in the corner";
    endWithKey();
}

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
    EXPECT_EQ(engine.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(engine.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Input, WineInput,
    ::testing::Values(InputCase{"Key", {"key", "space"}}, InputCase{"Click", {"click", "1"}},
                      InputCase{"MouseMove", {"mousemove_relative", "--", "120", "80"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged copy of a sound screensaver: the trailer cut short is found
// when the show opens; a flipped byte in a picture, by the check of the
// whole archive once the show is up. Either way a message says so and the
// engine ends with status 1.
struct DamageCase {
    const char* name;
    void (*damage)(QByteArray& bytes, qint64 lastPictureEnd);
    const char* traced;
};

class WineDamage : public WineEngineTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(WineDamage, SaysWhyAndEndsWithStatusOne) {
    const QImage red = filled({64, 48}, kRed);
    const QImage blue = filled({64, 48}, kBlue);
    const QString good = buildWindowsScreensaver(
        {encoded("red.png", red), encoded("blue.png", blue)}, options(3, 0));
    const parvell::ArchiveReader reader(good);
    const auto& last = reader.entries().last();
    QByteArray bytes = readFile(good);
    GetParam().damage(bytes, last.offset + last.storedSize);
    const QString bad = freshDir("bad") + "/bad.scr";
    writeFile(bad, bytes);

    start(bad, {"/s"});
    ASSERT_TRUE(waitForTrace(trace, GetParam().traced, &engine));
    EXPECT_TRUE(readTrace(trace).contains("bad.scr")) << readTrace(trace).constData();
    // The message is on screen: its window, and light text across the middle.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && !wine->windowNamed("Parvell screensaver"))
        QThread::msleep(100);
    EXPECT_NE(wine->windowNamed("Parvell screensaver"), 0u);
    bool said = false;
    grabWhen([&said](const QImage& s) {
        int light = 0;
        for (int x = 0; x < s.width(); x += 2)
            for (int y = s.height() / 3; y < s.height() * 2 / 3; y += 2)
                light += qGray(s.pixel(x, y)) > 180;
        return said = light > 100;
    });
    EXPECT_TRUE(said) << "no message on screen";
    // It goes by itself after a few seconds, saying it failed.
    ASSERT_TRUE(waitForExit(engine, 60000));
    EXPECT_EQ(engine.exitCode(), 1) << readTrace(trace).constData();
}

INSTANTIATE_TEST_SUITE_P(Damage, WineDamage,
                         ::testing::Values(DamageCase{"TrailerCutShort",
                                                      [](QByteArray& b, qint64) { b.chop(7); },
                                                      "cannot be shown"},
                                           DamageCase{"PictureByteFlipped",
                                                      [](QByteArray& b, qint64 end) {
                                                          b[end - 30] = char(b[end - 30] ^ 0x40);
                                                      },
                                                      "damaged:"}),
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
        // window manager.
        wine->xdotool({"mousemove", "--window", QString::number(box), "20", "20"});
        QDeadlineTimer answered(60000);
        while (!answered.hasExpired() && engine.state() == QProcess::Running) {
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
    EXPECT_EQ(engine.exitCode(), settings ? 0 : 1) << readTrace(trace).constData();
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
