#pragma once

#include <QProgressBar>

class QPainter;

namespace parvell {

// A progress bar drawn as a black-to-navy gradient with the percentage in
// white, outlined in black, on top, the same on every style.
class TGradientProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit TGradientProgressBar(QWidget* parent = nullptr);

    // Moves the bar and repaints at once, so that it moves even while the
    // event loop is busy with a long operation. Values outside 0..100 are
    // ignored.
    void setPosition(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawOutlinedText(QPainter& p, const QRectF& box, const QString& text);
};

} // namespace parvell
