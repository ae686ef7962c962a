/*
 * Watches a row and its parent for moves, resizes and shows, and sets the pinned widget's geometry
 * afresh each time.
 */
#include "wizard/RowEndPin.h"

#include <QEvent>
#include <QWidget>

namespace parvell {

TRowEndPin::TRowEndPin(QWidget* row, QWidget* pinned)
    : QObject(pinned), m_row(row), m_pinned(pinned) {
    Q_ASSERT(row->parentWidget() == pinned->parentWidget());
    row->installEventFilter(this);
    // The parent's width decides the right edge, so its resizes count even when the row stays put.
    row->parentWidget()->installEventFilter(this);
    place();
}

bool TRowEndPin::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        place();
        break;
    default:
        break;
    }
    return false;
}

void TRowEndPin::place() {
    const QWidget* parent = m_pinned->parentWidget();
    const QSize size = m_pinned->sizeHint();
    // Centred on the row: y 40 and height 30 with a widget 20 high give 45.
    const int top = m_row->y() + (m_row->height() - size.height()) / 2;
    m_pinned->setGeometry(parent->width() - size.width(), top, size.width(), size.height());
}

} // namespace parvell
