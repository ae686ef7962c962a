#pragma once

#include <QObject>
#include <QRect>

class QWidget;

namespace parvell {

// Keeps a widget at the right-hand end of another widget's line, in the
// room a short row leaves free, wherever the layouts put that row. The row
// is the pinned widget's sibling or lies deeper inside one of its siblings;
// the pinned widget is part of no layout, so no control moves for it. Its
// right edge keeps `rightMargin` pixels from its parent's; its width is its
// size hint's, widened to its minimum width (so that several pinned widgets
// can share one left edge), its height the row's unless it is much
// taller; such a squeezed one also gives way to a taller neighbour pinned to
// the next row. Owned by the widget it places.
class TRowEndPin : public QObject {
    Q_OBJECT
public:
    TRowEndPin(QWidget* row, QWidget* pinned, int rightMargin = 0);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether it is at most a little taller than its row, and so takes the
    // row's height.
    bool squeezed() const;
    // Where it goes on its parent, before giving way to its neighbours.
    QRect wanted() const;
    void place();

    QWidget* m_row;
    QWidget* m_pinned;
    int m_rightMargin;
};

} // namespace parvell
