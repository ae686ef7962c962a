/*
 * A raster-painted slide surface that holds one slide at a time: showing a slide replaces it and
 * schedules a repaint.
 */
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
    void showFrame(const Slide& slide) override;
    void startTransition(const Slide& next, int effect, int milliseconds) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
    Slide m_slide;
    // Set at the first paint with a frame, so that the first-frame notice goes out once.
    bool m_presented = false;
};

} // namespace parvell::engine
