#include "widgets/GradientProgressBar.h"

#include <QLinearGradient>
#include <QPainter>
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

void TGradientProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect all = rect();
    p.fillRect(all, palette().color(QPalette::Button));
    qDrawShadePanel(&p, all, palette(), /*sunken=*/true, 1);

    const QRect inner = all.adjusted(1, 1, -1, -1);
    const int span = maximum() - minimum();
    const int done = span > 0 ? (value() - minimum()) : 0;
    const int filled = span > 0 ? inner.width() * done / span : 0;
    if (filled > 0) {
        QLinearGradient gradient(inner.topLeft(), inner.topRight());
        gradient.setColorAt(0, Qt::black);
        gradient.setColorAt(1, QColor(0, 0, 128));
        p.fillRect(QRect(inner.left(), inner.top(), filled, inner.height()), gradient);
    }
    if (isTextVisible()) {
        const int percent = span > 0 ? qRound(100.0 * done / span) : 0;
        p.setPen(Qt::white);
        p.drawText(inner, Qt::AlignCenter, QStringLiteral("%1%").arg(percent));
    }
}

} // namespace parvell
