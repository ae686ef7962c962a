/*
 * Keeps the current slide and repaints it whole on each paint event: background, frame, then
 * caption. A transition is shown as a cut but still reports its end, so the caller's sequence runs
 * as with an animated surface.
 */
#include "RasterSlideWindow.h"

#include "StartTrace.h"

#include <QPainter>
#include <QTimer>

namespace parvell::engine {

RasterSlideWindow::RasterSlideWindow(const QColor& background, QWindow* parent)
    : QRasterWindow(parent), m_background(background) {}

QSize RasterSlideWindow::framePixels() const {
    return (QSizeF(size()) * devicePixelRatio()).toSize();
}

void RasterSlideWindow::showFrame(const Slide& slide) {
    m_slide = slide;
    update();
}

void RasterSlideWindow::startTransition(const Slide& next, int, int) {
    showFrame(next);
    // Reported from the event loop, not from inside this call: ShowController would otherwise
    // re-enter apply() before finishing the step that started the transition.
    QTimer::singleShot(0, this, [this] {
        if (transitionDone)
            transitionDone();
    });
}

void RasterSlideWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), size()), m_background);
    if (m_slide.frame.isNull())
        return;
    // Frames are made in device pixels; drawn into the logical rectangle
    // they map one to one.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size())), m_slide.frame);
    if (!m_slide.caption.isNull()) {
        const qreal ratio = devicePixelRatio();
        painter.drawImage(
            QRectF(QPointF(m_slide.captionAt) / ratio, QSizeF(m_slide.caption.size()) / ratio),
            m_slide.caption);
    }
    // Only a paint that drew a picture gets here, and only the first one reports.
    if (!m_presented) {
        m_presented = true;
        QTimer::singleShot(0, this, [this] {
            notifyFirstFramePresented();
            traceStage("first frame fully in");
        });
    }
}

} // namespace parvell::engine
