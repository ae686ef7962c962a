/*
 * Makes test pictures and measures how close a shown picture comes to the ideal one.
 * detailedPicture paints the source, referenceFrame places a picture on a screen as it should
 * look, and psnr turns the difference between two images into one number. The three share no state
 * and meet only through the images passed to them.
 */
#include "pictures/DetailPicture.h"

#include <QFont>
#include <QPainter>

#include <cmath>

namespace parvell::test {

QImage detailedPicture(const QSize& size, int cell) {
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width(), h = size.height();
    // A cell of 0 would make the divisions below divide by zero.
    cell = std::max(cell, 1);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int u = x / cell, v = y / cell;
            // Bands across the picture, each a different fine pattern, so
            // that whichever part a placement shows has detail in it.
            const int band = (x * 6 / std::max(w, 1) + y * 4 / std::max(h, 1) * 6) % 5;
            bool dark = false;
            // The bands form 6 columns and 4 rows, and each row starts one pattern further on,
            // since 6 % 5 is 1. Column 3 of row 0 gives 3, column 3 of row 2 gives (3 + 12) % 5 =
            // 0.
            switch (band) {
            case 0: dark = u % 2; break;                    // 1-cell vertical stripes
            case 1: dark = v % 2; break;                    // 1-cell horizontal stripes
            case 2: dark = (u + v) % 2; break;              // checker
            case 3: dark = (u / 2) % 2; break;              // 2-cell stripes
            default: dark = ((u / 3) + (v / 3)) % 2; break; // 3-cell checker
            }
            // Red rises from left to right and green from top to bottom, from 40 to at most 209.
            // Halfway across, red is 40 + 85 = 125, or 31 in a dark cell.
            const int r = 40 + (x * 170) / std::max(w, 1);
            const int g = 40 + (y * 170) / std::max(h, 1);
            line[x] = dark ? qRgb(r / 4, g / 4, 30) : qRgb(r, g, 220);
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(8 * cell, h / 60));
    painter.setFont(font);
    const int step = font.pixelSize() * 3;
    // At 1080 rows and a cell of 1 the font is 18 pixels high and step is 54, so baselines fall at
    // 54, 216, 378 and so on. A picture no higher than step gets no text.
    for (int y = step; y < h; y += step * 3) {
        painter.fillRect(QRect(0, y - font.pixelSize(), w, font.pixelSize() + 4), Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(4, y, QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789 "
                                              "The quick brown fox jumps over the lazy dog"));
    }
    return image;
}

QImage referenceFrame(const QImage& picture, const QSize& screen, const QRect& placed,
                      const QColor& background) {
    QImage frame(screen, QImage::Format_RGB32);
    frame.fill(background);
    QPainter painter(&frame);
    // At equal size the pixels are drawn as they are, so no resampling softens the reference.
    if (placed.size() == picture.size())
        painter.drawImage(placed.topLeft(), picture);
    else
        painter.drawImage(placed.topLeft(), picture.scaled(placed.size(), Qt::IgnoreAspectRatio,
                                                           Qt::SmoothTransformation));
    return frame;
}

double psnr(const QImage& shown, const QImage& reference, const QRect& area) {
    const QImage a = shown.convertToFormat(QImage::Format_RGB32);
    const QImage b = reference.convertToFormat(QImage::Format_RGB32);
    QRect r = area.isEmpty() ? a.rect() : area;
    // Images of different sizes are compared only where they overlap, without scaling. No overlap
    // gives 0, the lowest score there is.
    r &= a.rect() & b.rect();
    if (r.isEmpty())
        return 0;
    // One pixel can add up to 195,075, so an int would overflow after about 11,000 pixels.
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const int dr = qRed(p[x]) - qRed(q[x]);
            const int dg = qGreen(p[x]) - qGreen(q[x]);
            const int db = qBlue(p[x]) - qBlue(q[x]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    const double mse = sum / (3.0 * r.width() * r.height());
    if (mse <= 0)
        return 99;
    // An error of 4 in every channel gives a mean square of 16 and 36.1 dB; an error of 5 gives 25
    // and 34.2 dB.
    return 10 * std::log10(255.0 * 255.0 / mse);
}

} // namespace parvell::test
