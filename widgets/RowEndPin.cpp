#include "widgets/RowEndPin.h"

#include <QEvent>
#include <QWidget>

namespace parvell {

TRowEndPin::TRowEndPin(QWidget* row, QWidget* pinned, int rightMargin)
    : QObject(pinned), m_row(row), m_pinned(pinned), m_rightMargin(rightMargin) {
    QWidget* parent = pinned->parentWidget();
    Q_ASSERT(parent && parent->isAncestorOf(row));
    // The row moves on the parent whenever it or any widget between them
    // moves or is resized.
    for (QWidget* w = row; w && w != parent; w = w->parentWidget())
        w->installEventFilter(this);
    parent->installEventFilter(this);
    place();
}

bool TRowEndPin::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
        place();
        break;
    default:
        break;
    }
    return false;
}

void TRowEndPin::place() {
    QWidget* parent = m_pinned->parentWidget();
    const QSize hint = m_pinned->sizeHint().expandedTo(m_pinned->minimumSize());
    // A control a little taller than its row takes the row's height, as the
    // row's own layout squeezes the row, so that pinned neighbours on
    // adjacent rows never overlap; a much taller one (a list) stays whole.
    constexpr int kSqueeze = 2;
    const int height = hint.height() <= m_row->height() + kSqueeze ? m_row->height() : hint.height();
    const QPoint rowTop = m_row->mapTo(parent, QPoint());
    const int top = rowTop.y() + (m_row->height() - height) / 2;
    m_pinned->setGeometry(parent->width() - m_rightMargin - hint.width(), top, hint.width(),
                          height);
}

} // namespace parvell
