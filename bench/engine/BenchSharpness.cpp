/*
 * Compares what the engine puts on the screen with what Qt makes of the same picture. For each
 * case a detailed picture is encoded, built into a show of that one picture and run until it is
 * held; the screen is then grabbed and measured against a reference frame. The engine's stderr
 * tells when to grab and at what size it decoded.
 */
#include "BenchSharpness.h"

#include "BenchShow.h"

#include <pictures/DetailPicture.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>

#include <cstdio>

namespace parvell::bench {

namespace {

struct Case {
    const char* name;
    QSize picture;
    const char* format;
    // Has to agree with the options the case gets: 640x480 centred starts at (1920 - 640) / 2 =
    // 640 and (1080 - 480) / 2 = 300, and stretched to full height it is 1440 wide and starts at
    // 240.
    QRect placed; // on a 1920x1080 screen
    bool stretch;
    // The large picture shrinks by about 2.8, so its stripes of 4 pixels are still some 1.4 screen
    // pixels wide; stripes of 1 pixel would be finer than the screen can show.
    int cell; // the pixels of the picture's finest stripes
};

QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

// Runs the show until its first picture has faded in; what the engine
// said it decoded, and the screen then. Null on failure.
QImage heldScreen(const QString& file, QByteArray* decoded) {
    QProcess engine;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PARVELL_ENGINE_STATS", "1");
    engine.setProcessEnvironment(env);
    engine.start(file, {"/s"});
    QByteArray err;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000 && engine.state() != QProcess::NotRunning &&
           !err.contains("first frame fully in")) {
        engine.waitForReadyRead(20);
        err += engine.readAllStandardError();
    }
    QImage screen;
    // The loop also ends on the time limit or when the engine exits, and the image then stays
    // null. The grab has to come before terminate(), while the show still covers the screen.
    if (err.contains("first frame fully in")) {
        QThread::msleep(300); // what the driver handed the X server is drawn
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    }
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("decoded (\\d+x\\d+) of")).match(QString::fromUtf8(err));
    *decoded = m.hasMatch() ? m.captured(1).toUtf8() : QByteArray("?");
    engine.terminate();
    engine.waitForFinished(5000);
    return screen;
}

} // namespace

void benchSharpness(const QString& dir) {
    std::printf("== Sharpness of held pictures on a 1920x1080 screen (PSNR in dB against the "
                "full decode placed by Qt's smooth scaler; sharp is over 35) ==\n");
    const QColor background(20, 150, 60);
    const Case cases[] = {
        {"screen-sized JPEG", {1920, 1080}, "jpg", {0, 0, 1920, 1080}, false, 1},
        {"small JPEG at its own size", {640, 480}, "jpg", {640, 300, 640, 480}, false, 1},
        {"fitted JPEG (1620x1080)", {1620, 1080}, "jpg", {150, 0, 1620, 1080}, false, 1},
        {"small JPEG stretched", {640, 480}, "jpg", {240, 0, 1440, 1080}, true, 1},
        {"large JPEG shrunk (4000x3000)", {4000, 3000}, "jpg", {240, 0, 1440, 1080}, false, 4},
        {"PNG", {1920, 1080}, "png", {0, 0, 1920, 1080}, false, 1},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = encode(parvell::test::detailedPicture(c.picture, c.cell),
                                        qstrcmp(c.format, "png") == 0 ? "PNG" : "JPEG");
        TProjectOptions o;
        o.Center = o.KeepAspect = true;
        o.AutoSize = !c.stretch;
        o.Stretch = c.stretch;
        // Red is in the lowest byte: 20, 150, 60 becomes 0x3C9614.
        o.BGColor = background.red() | background.green() << 8 | background.blue() << 16;
        const QString file = buildShow(dir + "/sharp", {bytes}, 1, o, c.format);
        QByteArray decoded;
        const QImage screen = heldScreen(file, &decoded);
        if (screen.isNull()) {
            std::printf("%-32s no picture on screen\n", c.name);
            continue;
        }
        // The reference is decoded from the same encoded bytes, so the loss from JPEG itself is in
        // both images and does not lower the figure.
        const QImage reference = parvell::test::referenceFrame(QImage::fromData(bytes),
                                                               screen.size(), c.placed, background);
        std::printf("%-32s decoded %-10s PSNR %5.1f dB\n", c.name, decoded.constData(),
                    parvell::test::psnr(screen, reference, c.placed));
    }
    std::printf("\n");
}

} // namespace parvell::bench
