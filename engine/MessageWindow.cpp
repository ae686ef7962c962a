/*
 * Fills the window with its background and centres the word-wrapped text on it, in the colour that
 * textColourOn() picks for that background.
 */
#include "MessageWindow.h"

#include "QtSlide.h"

#include <QPainter>

namespace parvell::engine {

MessageWindow::MessageWindow(const QString& text, const QColor& background)
    : m_text(text), m_background(background) {}

void MessageWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area(QPoint(0, 0), size());
    painter.fillRect(area, m_background);
    painter.setPen(textColourOn(m_background));
    QFont font = painter.font();
    font.setPointSizeF(12);
    painter.setFont(font);
    // A 400 by 300 window leaves the text 360 by 260.
    painter.drawText(area.adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, m_text);
}

} // namespace parvell::engine
