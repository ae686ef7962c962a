#pragma once

#include <QObject>

class QWidget;

namespace parvell {

// Keeps a widget at the right-hand end of another widget's line, in the
// room a short row leaves free, wherever the layout puts that row. The
// widget is a child of the row's parent but not part of its layout, so no
// control of the layout moves for it. Owned by the widget it places.
class TRowEndPin : public QObject {
    Q_OBJECT
public:
    TRowEndPin(QWidget* row, QWidget* pinned);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget* m_row;
    QWidget* m_pinned;
};

} // namespace parvell
