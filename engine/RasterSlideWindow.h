#pragma once

#include "SlideSurface.h"

#include <QColor>
#include <QRasterWindow>

namespace parvell::engine {

// The show without OpenGL: every change is a plain cut.
class RasterSlideWindow : public QRasterWindow, public SlideSurface {
    Q_OBJECT
public:
    explicit RasterSlideWindow(const QColor& background, QWindow* parent = nullptr);

    QWindow* window() override { return this; }
    QSize framePixels() const override;
    void showFrame(const QImage& frame) override;
    void startTransition(const QImage& next, int effect, int milliseconds) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
    QImage m_frame;
    bool m_presented = false;
};

} // namespace parvell::engine
