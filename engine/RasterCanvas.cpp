/*
 * Paints slides with QPainter, which can draw here only during a paint event. requestFrame() marks
 * a frame as wanted and schedules a paint; paintEvent() then lends its painter through m_painter
 * while drawFrame or drawShown() runs.
 */
#include "RasterCanvas.h"

#include "QtSlide.h"

#include <showcore/Trace.h>

#include <QPainter>
#include <QTimer>

#include <utility>

namespace parvell::engine {

RasterCanvas::RasterCanvas(const QColor& background, QWindow* parent)
    : QRasterWindow(parent), m_background(background) {}

QSize RasterCanvas::framePixels() const {
    // 1280 by 720 at a ratio of 1.5 gives 1920 by 1080.
    return (QSizeF(size()) * devicePixelRatio()).toSize();
}

void RasterCanvas::requestFrame() {
    m_frameWanted = true;
    update();
}

void RasterCanvas::promoteComing() {
    // m_coming is left empty, so promoting twice in a row would leave only the background.
    m_shown = std::exchange(m_coming, show::Slide());
}

void RasterCanvas::drawShown() {
    if (!m_painter)
        return;
    QPainter& painter = *m_painter;
    painter.fillRect(QRect(QPoint(0, 0), size()), m_background);
    const QImage frame = imageOf(m_shown.frame);
    if (frame.isNull())
        return;
    // Frames are made in device pixels; drawn into the logical rectangle
    // they map one to one.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size())), frame);
    {
        // Queued for the event loop, so it runs after this paint event has ended rather than in
        // the middle of drawing.
        QTimer::singleShot(0, this, [this] {
            show::traceFirstFrame();
            notifyFirstFramePresented();
            if (!std::exchange(m_fullyIn, true))
                show::trace("first frame fully in");
        });
    }
}

void RasterCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_painter = &painter;
    // Cleared before drawFrame runs, so that a requestFrame() made inside it still counts for the
    // next paint.
    const bool wanted = std::exchange(m_frameWanted, false);
    bool drew = false;
    if (wanted && drawFrame) {
        drawFrame();
        drew = true;
    }
    // An exposure with nothing asked for shows what is there.
    if (!drew)
        drawShown();
    m_painter = nullptr;
}

} // namespace parvell::engine
