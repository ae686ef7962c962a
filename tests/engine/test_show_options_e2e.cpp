#include "ScreensaverFixture.h"
#include "support/PrivateDisplay.h"

#include <fitting/FitPictures.h>
#include <pictures/DetailPicture.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QVariant>

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <vector>

#include <functional>

using namespace parvell::test;

namespace {

const QColor kRed(220, 30, 30);
const QColor kGreen(20, 150, 60);

// A PNG of `size` filled by `colourAt`.
FixturePicture paintedPicture(const QString& name, const QSize& size,
                              const std::function<QColor(int x, int y)>& colourAt) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, colourAt(x, y));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {name, bytes};
}

TProjectOptions baseOptions() {
    TProjectOptions o;
    o.BGColor = optionColor(kGreen);
    o.ShowSpeed = 30;
    o.Transition = 0;
    return o;
}

class ShowOptionsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_display.ok()) << "Xvfb could not be started"; }
    void TearDown() override {
        m_engine.terminate();
        m_engine.waitForFinished(3000);
    }
    bool start(const QString& file, const QProcessEnvironment& env = {}) {
        m_engine.setProcessEnvironment(env);
        return startAndWaitForFirstFrame(m_engine, m_display, file, {"/s"});
    }

    PrivateDisplay m_display;
    QProcess m_engine;
};

// Colours of the picture used for pan and zoom: none near the background.
QColor panColour(int x, int y) {
    return QColor(100 + (x * 7) % 150, 20 + (y * 5) % 60, 120 + ((x + y) * 3) % 130);
}

TEST_F(ShowOptionsEndToEnd, PanAndZoomMovesThePictureInsideItsPlaceOnly) {
    TProjectOptions o = baseOptions();
    o.Center = true;
    const QString file = buildTestScreensaver(
        {paintedPicture("pattern.png", {800, 600}, panColour)}, &o, {"PanZoom=1"});
    ASSERT_TRUE(start(file)) << allStandardError(m_engine).toStdString();
    // Centred: 560..1359 across, 240..839 down.
    const QRect placed(560, 240, 800, 600);
    QImage first = m_display.grab();
    QImage last = first;
    QElapsedTimer waited;
    waited.start();
    int grabs = 0;
    while (last == first && waited.elapsed() < 20000) {
        QThread::msleep(300);
        last = m_display.grab();
        ++grabs;
    }
    EXPECT_NE(last, first) << "the picture should move during its hold";
    for (const QImage& screen : {first, last}) {
        int background = 0;
        for (int y = placed.top() + 1; y < placed.bottom(); y += 7)
            for (int x = placed.left() + 1; x < placed.right(); x += 7)
                background += nearColor(screen.pixelColor(x, y), kGreen, 25) ? 1 : 0;
        EXPECT_EQ(background, 0);
        EXPECT_TRUE(nearColor(screen.pixelColor(placed.left() - 2, 540), kGreen));
        EXPECT_TRUE(nearColor(screen.pixelColor(960, placed.bottom() + 2), kGreen));
    }
}

// A held picture costs no frames without pan and zoom; with it, frames
// keep coming.
TEST_F(ShowOptionsEndToEnd, NoFramesAreDrawnDuringTheHoldWithoutPanAndZoom) {
    for (const bool panZoom : {false, true}) {
        SCOPED_TRACE(panZoom);
        TProjectOptions o = baseOptions();
        o.Center = true;
        const QString file =
            buildTestScreensaver({paintedPicture("pattern.png", {400, 300}, panColour)}, &o,
                                 panZoom ? QStringList{"PanZoom=1"} : QStringList{});
        QProcessEnvironment env;
        env.insert(QStringLiteral("PARVELL_ENGINE_FRAME_TRACE"), QStringLiteral("1"));
        ASSERT_TRUE(start(file, env));
        if (!panZoom) {
            // The first frames are put without OpenGL; OpenGL's window
            // takes over with a frame of its own, and its exposure may ask
            // for one more. The hold starts once OpenGL has drawn and its
            // frames have stopped a moment, however long a loaded machine
            // takes to get there.
            QElapsedTimer settling, quiet;
            settling.start();
            quiet.start();
            int seen = allStandardError(m_engine).count("swapped");
            while (settling.elapsed() < 60000 && (seen == 0 || quiet.elapsed() < 1000)) {
                m_engine.waitForReadyRead(50);
                m_engine.setProperty("stderrSeen", allStandardError(m_engine));
                const int now = allStandardError(m_engine).count("swapped");
                if (now != seen) {
                    seen = now;
                    quiet.restart();
                }
            }
        }
        const int before = allStandardError(m_engine).count("swapped");
        // Without pan and zoom nothing may come in a while; with it, frames
        // keep coming, waited for as long as a loaded machine needs.
        const auto during = [&] { return allStandardError(m_engine).count("swapped") - before; };
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < (panZoom ? 20000 : 1500) && (!panZoom || during() < 5)) {
            m_engine.waitForReadyRead(100);
            m_engine.setProperty("stderrSeen", allStandardError(m_engine));
        }
        if (panZoom)
            EXPECT_GE(during(), 5);
        else
            EXPECT_EQ(during(), 0) << allStandardError(m_engine).toStdString();
        m_engine.terminate();
        if (!m_engine.waitForFinished(30000)) {
            m_engine.kill();
            m_engine.waitForFinished(30000);
        }
    }
}

// The picture that comes in with a change moves on through its hold, even
// once the one that left has reached the end of its way.
TEST_F(ShowOptionsEndToEnd, PanAndZoomGoesOnAfterAChange) {
    TProjectOptions o = baseOptions();
    o.Center = true;
    o.ShowSpeed = 8; // a change of 2 s, then 6 s of hold before the next
    o.Transition = 0;
    const QString file = buildTestScreensaver(
        {paintedPicture("one.png", {400, 300}, panColour),
         paintedPicture("two.png", {400, 300}, [](int x, int y) { return panColour(y, x); })},
        &o, {"PanZoom=1"});
    QProcessEnvironment env;
    env.insert(QStringLiteral("PARVELL_ENGINE_FRAME_TRACE"), QStringLiteral("1"));
    ASSERT_TRUE(start(file, env));
    QByteArray seen = allStandardError(m_engine);
    const auto read = [&] {
        m_engine.waitForReadyRead(100);
        seen += m_engine.readAllStandardError();
    };
    QElapsedTimer waited;
    waited.start();
    while (!seen.contains("parvell-engine: transition ") && waited.elapsed() < 60000 &&
           m_engine.state() == QProcess::Running)
        read();
    const qsizetype changeDone = seen.indexOf("parvell-engine: transition ");
    ASSERT_GE(changeDone, 0) << "the first change never ended";
    const auto framesSince = [&] { return seen.mid(changeDone).count("swapped"); };
    waited.restart();
    while (framesSince() < 5 && waited.elapsed() < 4000)
        read();
    EXPECT_GE(framesSince(), 5) << "the picture that came in should keep moving";
}

// The first picture comes up from the background: the frames drawn on the
// way are ever more opaque, from nearly nothing to all of it, and the
// screen ends at the picture. (What a frame of the fade looks like is the
// renderer's test; how many a loaded machine draws in its 0.6 s is not
// for this test to say.)
TEST_F(ShowOptionsEndToEnd, TheFirstPictureFadesInFromTheBackground) {
    TProjectOptions o = baseOptions();
    o.Stretch = true;
    const QString file = buildTestScreensaver({solidPicture("red.png", {64, 48}, kRed)}, &o);
    QProcessEnvironment env;
    env.insert(QStringLiteral("PARVELL_ENGINE_FRAME_TRACE"), QStringLiteral("1"));
    ASSERT_TRUE(start(file, env)) << allStandardError(m_engine).toStdString();
    EXPECT_TRUE(nearColor(m_display.grab(QRect(960, 540, 1, 1)).pixelColor(0, 0), kRed, 8));

    std::vector<double> fades;
    const QByteArray trace = allStandardError(m_engine);
    const QByteArray fullyIn = "first frame fully in";
    for (const QByteArray& line : trace.left(trace.indexOf(fullyIn)).split('\n')) {
        const qsizetype at = line.indexOf(", fade ");
        if (line.contains("frame") && at >= 0)
            fades.push_back(line.mid(at + 7).split(' ').first().toDouble());
    }
    ASSERT_FALSE(fades.empty()) << trace.toStdString();
    EXPECT_LT(fades.front(), 0.1) << trace.toStdString();
    EXPECT_TRUE(std::is_sorted(fades.begin(), fades.end())) << trace.toStdString();
    EXPECT_DOUBLE_EQ(fades.back(), 1.0) << trace.toStdString();
}

struct SharpCase {
    const char* name;
    QSize picture;
    bool png;
    QRect placed; // on the 1920x1080 screen
    bool stretch;
    int cell = 1; // the pixels of its finest stripes
};

// Names the case in listings, rather than its bytes.
void PrintTo(const SharpCase& c, std::ostream* os) {
    *os << c.name;
}

class HeldSharpness : public ShowOptionsEndToEnd,
                      public ::testing::WithParamInterface<SharpCase> {};

// What the viewer sees of a held picture, against the picture's own full
// decode placed by Qt's smooth scaler: a picture the screen needs whole is
// shown pixel for pixel, never decoded smaller and enlarged again.
TEST_P(HeldSharpness, TheHeldPictureIsAsSharpAsThePictureAllows) {
    const SharpCase& c = GetParam();
    const QByteArray bytes =
        encoded(detailedPicture(c.picture, c.cell), c.png ? "png" : "jpeg", c.png ? -1 : 95);
    TProjectOptions o = baseOptions();
    o.Center = o.KeepAspect = true;
    o.AutoSize = !c.stretch;
    o.Stretch = c.stretch;
    const QString file = buildTestScreensaver({{c.png ? "detail.png" : "detail.jpg", bytes}}, &o);
    ASSERT_TRUE(start(file)) << allStandardError(m_engine).toStdString();
    const QImage reference =
        referenceFrame(QImage::fromData(bytes), {1920, 1080}, c.placed, kGreen);
    const QImage screen = m_display.grab();
    EXPECT_GT(psnr(screen, reference, c.placed), 35.0);
    // And nothing but background around it.
    EXPECT_GT(psnr(screen, reference), 35.0);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, HeldSharpness,
    ::testing::Values(
        SharpCase{"screen_sized_jpeg", {1920, 1080}, false, {0, 0, 1920, 1080}, false},
        SharpCase{"small_jpeg_at_its_size", {640, 480}, false, {640, 300, 640, 480}, false},
        // As fitting to this screen stores a 3:2 photograph.
        SharpCase{"fitted_jpeg", {1620, 1080}, false, {150, 0, 1620, 1080}, false},
        SharpCase{"small_jpeg_stretched", {640, 480}, false, {240, 0, 1440, 1080}, true},
        // Stripes of 4 pixels, 1.4 on screen: detail finer than the
        // screen's pixels no scaler can show.
        SharpCase{"large_jpeg_shrunk", {4000, 3000}, false, {240, 0, 1440, 1080}, false, 4},
        SharpCase{"png", {1920, 1080}, true, {0, 0, 1920, 1080}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
