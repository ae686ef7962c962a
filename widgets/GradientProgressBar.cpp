/*
 * Replaces the style's progress bar painting with its own: panel, gradient, then outlined
 * percentage, each drawn over the last. Range, value and text visibility stay in QProgressBar, and
 * painting reads them afresh each time.
 */
#include "widgets/GradientProgressBar.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <qdrawutil.h>

namespace parvell {

TGradientProgressBar::TGradientProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(true);
}

void TGradientProgressBar::setPosition(int percent) {
    if (percent < minimum() || percent > maximum())
        return;
    setValue(percent);
    repaint();
}

// White text alone vanishes on the light unfilled part; a dark rim keeps it
// legible over both the gradient and the theme's button colour.
void TGradientProgressBar::drawOutlinedText(QPainter& p, const QRectF& box, const QString& text) {
    const QFontMetricsF metrics(font());
    // addText takes the left end of the baseline, not a corner, hence the shift by half the
    // difference of ascent and descent.
    const QPointF baseline(box.center().x() - metrics.horizontalAdvance(text) / 2,
                           box.center().y() + (metrics.ascent() - metrics.descent()) / 2);
    QPainterPath path;
    path.addText(baseline, font(), text);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke is centred on the outline, one pixel to each side; filling afterwards covers the
    // inner half.
    p.strokePath(path, QPen(Qt::black, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(path, Qt::white);
    p.restore();
}

void TGradientProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect all = rect();
    p.fillRect(all, palette().color(QPalette::Button));
    qDrawShadePanel(&p, all, palette(), /*sunken=*/true, 1);

    const QRect inner = all.adjusted(1, 1, -1, -1);
    const int span = maximum() - minimum();
    const int done = span > 0 ? (value() - minimum()) : 0;
    // Integer division rounds down: 198 pixels at 33 of 100 fill 65. An empty range fills nothing
    // and avoids dividing by zero.
    const int filled = span > 0 ? inner.width() * done / span : 0;
    if (filled > 0) {
        // The gradient spans the full width, not the filled part, so a given pixel keeps its
        // colour as the bar grows.
        QLinearGradient gradient(inner.topLeft(), inner.topRight());
        gradient.setColorAt(0, Qt::black);
        gradient.setColorAt(1, QColor(0, 0, 128));
        p.fillRect(QRect(inner.left(), inner.top(), filled, inner.height()), gradient);
    }
    if (isTextVisible()) {
        const int percent = span > 0 ? qRound(100.0 * done / span) : 0;
        drawOutlinedText(p, inner, QStringLiteral("%1%").arg(percent));
    }
}

} // namespace parvell
