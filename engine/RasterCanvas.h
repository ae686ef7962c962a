#pragma once

#include "CanvasWindow.h"

#include <QColor>
#include <QRasterWindow>

namespace parvell::engine {

// The show without OpenGL: pictures come at once and stay still, every
// change is a cut.
class RasterCanvas : public QRasterWindow, public CanvasWindow {
    Q_OBJECT
public:
    explicit RasterCanvas(const QColor& background, QWindow* parent = nullptr);

    QWindow* window() override { return this; }
    QSize framePixels() const override;
    void requestFrame() override;

    void setShown(const show::Slide& slide) override { m_shown = slide; }
    void setComing(const show::Slide& slide) override { m_coming = slide; }
    void setViews(const show::ViewRect&, const show::ViewRect&) override {}
    bool drawsMotion() const override { return false; }
    bool prepare(int) override { return false; }
    void promoteComing() override;
    void drawTransition(int, float) override { drawShown(); }
    void drawFadeIn(float) override { drawShown(); }
    void drawShown() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
    show::Slide m_shown, m_coming;
    bool m_frameWanted = false;
    bool m_fullyIn = false;
    class QPainter* m_painter = nullptr; // while a paint event runs
};

} // namespace parvell::engine
