/*
 * Checks the frame that is put on a window straight from a QImage, and the blending that makes a
 * fade-in from such frames. The first tests put parts on a real X window and read the screen back,
 * so they are skipped on other platforms. The later ones work on images in memory:
 * paintFadeInFrame blends a composed frame with the background at a given opacity, and fadeInParts
 * names the rectangles that have to be sent.
 */
#include "engine/EarlyFrame.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

using namespace parvell::engine;

namespace {

// A plain window at the screen's corner, on screen when this returns.
class ShownWindow : public QWindow {
public:
    explicit ShownWindow(QSize size) {
        // Without a window manager's say the window stays at the corner with no border, which
        // onScreen() relies on.
        setFlags(Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        setGeometry(QRect(QPoint(0, 0), size));
        show();
        QElapsedTimer clock;
        clock.start();
        // Exposure arrives as an event, so events must run here. The wait gives up after 30
        // seconds, and a caller that needs the window shown has to check isExposed().
        while (!isExposed() && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QImage onScreen() const {
        // Window id 0 grabs from the screen itself, so this sees what really arrived there. Screen
        // and window coordinates agree only because the window sits at (0, 0).
        return screen()
            ->grabWindow(0, 0, 0, width(), height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

const QColor kBackground(10, 20, 200);

TEST(EarlyFrame, TheBackgroundAndThePartsReachTheScreen) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    ShownWindow window(QSize(200, 150));
    ASSERT_TRUE(window.isExposed());
    // Covers x 50 to 109 and y 40 to 69. The points below are its first and last pixels, and (49,
    // 40) and (110, 69) just outside, so an offset of one pixel shows.
    const QRect part(50, 40, 60, 30);
    QPoint paintedAt;
    const bool put = putFrameOnWindow(&window, QSize(200, 150), kBackground, {part},
                                      [&](QImage& image, QPoint origin) {
                                          // The painter gets an image of the part's size only, and
                                          // learns from `origin` where in the frame it lies.
                                          paintedAt = origin;
                                          EXPECT_EQ(image.size(), part.size());
                                          image.fill(Qt::red);
                                      });
    ASSERT_TRUE(put);
    EXPECT_EQ(paintedAt, part.topLeft());
    const QImage shown = window.onScreen();
    for (const QPoint p : {QPoint(0, 0), QPoint(199, 149), QPoint(49, 40), QPoint(110, 69)})
        EXPECT_EQ(shown.pixelColor(p), kBackground) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(50, 40), QPoint(109, 69), QPoint(80, 55)})
        EXPECT_EQ(shown.pixelColor(p), QColor(Qt::red)) << p.x() << "," << p.y();
}

TEST(EarlyFrame, AFrameLargerThanTheWindowIsCutToIt) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    ShownWindow window(QSize(120, 90));
    QSize painted;
    ASSERT_TRUE(putFrameOnWindow(&window, QSize(4000, 3000), kBackground,
                                 {QRect(100, 80, 500, 500)}, [&](QImage& image, QPoint) {
                                     painted = image.size();
                                     image.fill(Qt::green);
                                 }));
    // Of the part at (100, 80), a 120x90 window has room for 20x10, and the painter is asked for
    // no more than that.
    EXPECT_EQ(painted, QSize(20, 10));
    const QImage shown = window.onScreen();
    EXPECT_EQ(shown.pixelColor(119, 89), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(99, 79), kBackground);
}

TEST(EarlyFrame, AWindowNotOnScreenGetsNothing) {
    QWindow hidden;
    hidden.resize(100, 100);
    // Gives the window its native handle without showing it, so what is refused is a window that
    // exists but is not exposed.
    hidden.create();
    bool painted = false;
    EXPECT_FALSE(putFrameOnWindow(&hidden, QSize(100, 100), kBackground, {QRect(0, 0, 10, 10)},
                                  [&](QImage&, QPoint) { painted = true; }));
    EXPECT_FALSE(painted);
}

// A frame as the composer makes it: background with the picture placed.
FadeInFrame sampleFrame() {
    FadeInFrame in;
    in.frame = QImage(100, 80, QImage::Format_RGB32);
    in.frame.fill(kBackground);
    in.placed = QRect(20, 10, 60, 40);
    // The temporary painter ends with this statement, so nothing is still painting on the frame
    // when it is returned.
    QPainter(&in.frame).fillRect(in.placed, QColor(250, 250, 0));
    return in;
}

TEST(EarlyFrame, TheFadeGoesFromTheBackgroundToThePicture) {
    const FadeInFrame in = sampleFrame();
    QImage out(in.frame.size(), QImage::Format_RGB32);
    paintFadeInFrame(out, {}, in, kBackground, 0.0);
    EXPECT_EQ(out.pixelColor(50, 30), kBackground);
    paintFadeInFrame(out, {}, in, kBackground, 1.0);
    EXPECT_EQ(out, in.frame);
    paintFadeInFrame(out, {}, in, kBackground, 0.5);
    const QColor half = out.pixelColor(50, 30);
    // Half way from background to picture: red (250 + 10) / 2 = 130, blue (0 + 200) / 2 = 100,
    // give or take rounding.
    EXPECT_NEAR(half.red(), (250 + 10) / 2, 2);
    EXPECT_NEAR(half.blue(), (0 + 200) / 2, 2);
    EXPECT_EQ(out.pixelColor(5, 5), kBackground);

    // A part is the same pixels as the whole frame has there.
    QImage part(30, 20, QImage::Format_RGB32);
    // The offset is the part's top left corner in the frame; the image's own size says how much is
    // painted.
    paintFadeInFrame(part, QPoint(40, 30), in, kBackground, 0.5);
    EXPECT_EQ(part, out.copy(40, 30, 30, 20));
}

// A caption that did not fit its picture lies in the frame outside it: it
// is drawn too, once, as the renderer leaves it, and sent as a part.
TEST(EarlyFrame, PartsAreThePictureAndACaptionOutsideIt) {
    FadeInFrame in = sampleFrame();
    EXPECT_EQ(fadeInParts(in), QList<QRect>{in.placed});
    // Covers x 70 to 94 and y 45 to 74, while the picture ends at x 79 and y 49: they share 10x5
    // pixels.
    in.caption = QRect(70, 45, 25, 30); // part on the picture, most below it
    QPainter(&in.frame).fillRect(in.caption, QColor(200, 0, 200));
    EXPECT_EQ(fadeInParts(in), (QList<QRect>{in.placed, in.caption}));

    QImage out(in.frame.size(), QImage::Format_RGB32);
    paintFadeInFrame(out, {}, in, kBackground, 1.0);
    EXPECT_EQ(out, in.frame);
    // Half way: every pixel of the caption half way, inside the picture or
    // not, whatever part is painted.
    in.source = QRectF(in.placed);
    paintFadeInFrame(out, {}, in, kBackground, 0.5);
    // The first point is on both picture and caption, the others on the caption alone. Blended
    // twice, the first would have red near 152 instead of 105.
    for (const QPoint p : {QPoint(75, 47), QPoint(75, 60), QPoint(94, 74)}) {
        const QColor c = out.pixelColor(p);
        EXPECT_NEAR(c.red(), (200 + 10) / 2, 2) << p.x() << "," << p.y();
        EXPECT_NEAR(c.blue(), (200 + 200) / 2, 2) << p.x() << "," << p.y();
    }
    QImage part(30, 20, QImage::Format_RGB32);
    // Starts at y 50, just below the picture, so it holds only caption and background.
    paintFadeInFrame(part, QPoint(65, 50), in, kBackground, 0.5);
    EXPECT_EQ(part, out.copy(65, 50, 30, 20));

    // Wholly inside the picture, whose own part already carries it.
    in.caption = QRect(30, 20, 15, 8);
    EXPECT_EQ(fadeInParts(in), QList<QRect>{in.placed});
    // A message has no placed picture: all of it.
    in.placed = {};
    in.caption = {};
    EXPECT_EQ(fadeInParts(in), QList<QRect>{in.frame.rect()});
}

} // namespace
