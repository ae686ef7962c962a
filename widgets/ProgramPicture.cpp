/*
 * Paints the picture from fractions of one length derived from the requested size. Shapes go from
 * back to front, later ones covering earlier ones, and the icon repeats the drawing for each of
 * its sizes instead of scaling one.
 */
#include "widgets/ProgramPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace parvell {

QPixmap programPicture(const QSize& size) {
    QPixmap pixmap(size);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // Room is left above and to the right for the slides fanned out behind.
    const qreal side = qMin(size.width() / 1.45, size.height() / 1.3);
    // At 128 by 128, side is about 88 and the frame about 106 by 71, placed at about (7, 38).
    const QRectF frame((size.width() - side * 1.3) / 2,
                       (size.height() - side * 0.8) / 2 + side * 0.1, side * 1.2, side * 0.8);
    const QColor navy(0, 0, 128);
    // Two slides behind, fanned out.
    for (int i = 2; i >= 1; --i) {
        p.save();
        // rotate turns about the origin, so the origin moves to the frame's centre first. The rear
        // slide turns 12 degrees anticlockwise, the nearer one 6, with half the shift.
        p.translate(frame.center());
        p.rotate(-6.0 * i);
        p.translate(-frame.center() + QPointF(side * 0.05 * i, -side * 0.05 * i));
        p.setPen(QPen(navy, qMax(1.0, side / 40)));
        p.setBrush(QColor(230, 234, 245));
        p.drawRect(frame);
        p.restore();
    }
    // The front slide: sky, sun and hills.
    p.setPen(QPen(navy, qMax(1.0, side / 30)));
    QLinearGradient sky(frame.topLeft(), frame.bottomLeft());
    sky.setColorAt(0, QColor(120, 170, 235));
    sky.setColorAt(1, QColor(220, 235, 255));
    p.setBrush(sky);
    p.drawRect(frame);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 40));
    p.drawEllipse(QPointF(frame.left() + frame.width() * 0.75, frame.top() + frame.height() * 0.3),
                  frame.height() * 0.12, frame.height() * 0.12);
    QPainterPath hills;
    hills.moveTo(frame.bottomLeft());
    hills.lineTo(frame.left(), frame.top() + frame.height() * 0.7);
    // A quadratic curve only bends towards its control point: this hill tops out at 0.55 of the
    // height, not 0.4.
    hills.quadTo(frame.left() + frame.width() * 0.3, frame.top() + frame.height() * 0.4,
                 frame.left() + frame.width() * 0.55, frame.top() + frame.height() * 0.7);
    hills.quadTo(frame.left() + frame.width() * 0.8, frame.top() + frame.height() * 0.5,
                 frame.right(), frame.top() + frame.height() * 0.65);
    hills.lineTo(frame.bottomRight());
    hills.closeSubpath();
    p.setBrush(QColor(40, 130, 60));
    p.drawPath(hills);
    return pixmap;
}

QIcon programIcon() {
    QIcon icon;
    for (int s : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(programPicture(QSize(s, s)));
    return icon;
}

} // namespace parvell
