/*
 * Builds test pictures pixel by pixel and encodes them in memory with Qt's image writers, so the
 * fitting tests need no picture files of their own. The noise generator starts from a fixed seed,
 * so one size gives the same photograph in every run.
 */
#include "FitPictures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cmath>

namespace parvell::test {

QImage photoLike(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Light stays within 60 to 180, so light / 2 + 40 stays within 70 to 130 and needs no
            // clamp.
            const int light = int(120 + 60 * std::sin(x * 0.05) * std::cos(y * 0.07));
            const int grain = int(random.bounded(16)) - 8;
            image.setPixel(x, y,
                           qRgb(qBound(0, light + grain, 255), light / 2 + 40,
                                qBound(0, 255 - light + grain, 255)));
        }
    return image;
}

QImage drawnLike(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 30, 30),
                            qRgb(30, 30, 200)};
    // Blocks are 37 by 23 pixels: pixel (40, 25) gives 1 + 1 = 2, the red.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, colours[((x / 37) + (y / 23)) % 4]);
    return image;
}

QImage halfTransparent(int w, int h) {
    QImage image = photoLike(w, h).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return image;
}

QByteArray encoded(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    // EXPECT and not ASSERT, since ASSERT returns without a value and would not compile here.
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return bytes;
}

} // namespace parvell::test
