/*
 * Paints a centred, word-wrapped message on a plain background and returns it as a finished image.
 */
#include "TextFrame.h"

#include "QtSlide.h"

#include <QPainter>

namespace parvell::engine {

QImage textFrame(const QString& text, const QSize& screen, const QColor& background,
                 qreal devicePixelRatio) {
    QImage frame(screen, QImage::Format_RGB32);
    frame.fill(background);
    frame.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&frame);
    // Light text on dark backgrounds, dark text on light ones.
    painter.setPen(textColourOn(background));
    QFont font = painter.font();
    font.setPointSizeF(14);
    painter.setFont(font);
    // With the ratio set, the painter works in logical units: 3840x2160 pixels at ratio 2 give a
    // 1920x1080 area, less 20 a side.
    const QRectF area(QPointF(0, 0), QSizeF(screen) / devicePixelRatio);
    painter.drawText(area.adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, text);
    return frame;
}

} // namespace parvell::engine
