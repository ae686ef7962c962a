/*
 * Turns rows of the shared case tables into named picture files held in memory: the pixels are
 * painted first, then encoded as PNG or JPEG.
 */
#include "CasePictures.h"

#include "support/ExifJpeg.h"

#include <QBuffer>

namespace parvell::test {

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

} // namespace

QColor toColor(const Rgb& rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QImage quarteredImage(const QuarteredPicture& picture) {
    QImage image(picture.size.width, picture.size.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // RGB32 holds one QRgb per pixel, which allows the cast; qRgb also sets the top byte to
        // 0xFF, as this format requires.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = picture.colourAt(x, y);
            row[x] = qRgb(c.red, c.green, c.blue);
        }
    }
    return image;
}

FixturePicture quarteredPicture(const QString& name, const QuarteredPicture& picture) {
    return {name, encoded(quarteredImage(picture), "PNG")};
}

FixturePicture captionPicture(const CaptionCase& c) {
    // A tenth of 1920x1080 each way, so the picture has the screen's shape.
    QImage image(192, 108, QImage::Format_RGB32);
    image.fill(toColor(c.colour));
    // The name is kept as it is, so a row with a date needs a JPEG extension.
    const QString name = QString::fromStdString(c.fileName);
    if (!c.exifDate)
        return {name, encoded(image, "PNG")};
    return {name, withExifDates(encoded(image, "JPEG"), c.exifDate, "")};
}

} // namespace parvell::test
