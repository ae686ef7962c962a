/*
 * Chooses PNG or JPEG by tests in a fixed order: transparency in use, then a lossy source, then
 * whether the picture looks drawn. Both pixel scans first convert to a 32-bit format, so that a
 * line can be read as QRgb values.
 */
#include "fitting/FitFormat.h"

#include <QSet>

namespace parvell::fitting {

namespace {

bool usesTransparency(const QImage& image) {
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return true;
    }
    return false;
}

// Few colours or mostly flat: made by a computer, not a camera. Counting
// stops as soon as the picture has too many colours to be drawn.
bool looksDrawn(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    bool manyColours = false;
    qint64 same = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (x > 0 && line[x] == line[x - 1])
                ++same;
            // Only the colour set stops growing, at the 257th colour; the count of equal
            // neighbours needs the whole picture.
            if (!manyColours) {
                colours.insert(line[x]);
                manyColours = colours.size() > kFewColours;
            }
        }
    }
    const qint64 pixels = qint64(rgb.width()) * rgb.height();
    // At 100 by 100 pixels, 5000 matches are enough, as 5000 * 2 >= 10000.
    return !manyColours || same * 2 >= pixels;
}

} // namespace

TFitFormat chooseFitFormat(const QImage& image, bool lossySource) {
    // Asked before the source, since JPEG would lose the transparency.
    if (usesTransparency(image))
        return TFitFormat::Png;
    if (lossySource)
        return TFitFormat::Jpeg;
    return looksDrawn(image) ? TFitFormat::Png : TFitFormat::Jpeg;
}

} // namespace parvell::fitting
