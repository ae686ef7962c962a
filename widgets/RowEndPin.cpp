#include "widgets/RowEndPin.h"

#include <QEvent>
#include <QWidget>

namespace parvell {

namespace {
// A control up to this much taller than its row takes the row's height, as
// the row's own layout squeezes the row; a much taller one (a list) stays
// whole and reaches a little into the rows beside.
constexpr int kSqueeze = 4;
} // namespace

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

bool TRowEndPin::squeezed() const {
    const QSize hint = m_pinned->sizeHint().expandedTo(m_pinned->minimumSize());
    return hint.height() <= m_row->height() + kSqueeze;
}

QRect TRowEndPin::wanted() const {
    const QWidget* parent = m_pinned->parentWidget();
    const QSize hint = m_pinned->sizeHint().expandedTo(m_pinned->minimumSize());
    const int height = squeezed() ? m_row->height() : hint.height();
    const QPoint rowTop = m_row->mapTo(parent, QPoint());
    const int top = rowTop.y() + (m_row->height() - height) / 2;
    return QRect(parent->width() - m_rightMargin - hint.width(), top, hint.width(), height);
}

void TRowEndPin::place() {
    QRect r = wanted();
    // A squeezed control also gives way to a taller one pinned to the next
    // row, so that no two ever overlap.
    if (squeezed()) {
        for (const TRowEndPin* other : m_pinned->parentWidget()->findChildren<TRowEndPin*>()) {
            if (other == this || other->m_pinned->parentWidget() != m_pinned->parentWidget() ||
                other->squeezed() || other->m_pinned->isHidden())
                continue;
            const QRect theirs = other->wanted();
            if (!theirs.intersects(r))
                continue;
            if (theirs.center().y() > r.center().y())
                r.setBottom(theirs.top() - 1);
            else
                r.setTop(theirs.bottom() + 1);
        }
    }
    m_pinned->setGeometry(r);
}

} // namespace parvell
