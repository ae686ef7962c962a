#include "GlSlideWindow.h"

#include "StartTrace.h"

#include <QOpenGLPaintDevice>
#include <QPainter>
#include <QTimer>

#include <cstdio>

namespace parvell::engine {

GlSlideWindow::GlSlideWindow(const QColor& background, QWindow* parent)
    : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate, parent), m_background(background) {
    connect(this, &QOpenGLWindow::frameSwapped, this, [this] {
        if (!m_presented && m_hasOld && m_uploadOld.isNull()) {
            m_presented = true;
            notifyFirstFramePresented();
        }
    });
}

GlSlideWindow::~GlSlideWindow() {
    if (m_glReady) {
        makeCurrent();
        m_renderer.release();
        doneCurrent();
    }
}

QSize GlSlideWindow::framePixels() const {
    // Device pixels, so that pictures stay sharp on high-DPI screens.
    return (QSizeF(size()) * devicePixelRatio()).toSize();
}

void GlSlideWindow::initializeGL() {
    traceStage("OpenGL context made");
    QString error;
    m_glReady = m_renderer.initialize(&error);
    traceStage("plain picture's shader compiled");
    if (!m_glReady)
        std::fprintf(stderr, "OpenGL drawing failed (%s); showing plain cuts.\n",
                     qPrintable(error.left(300)));
}

void GlSlideWindow::showFrame(const QImage& frame) {
    m_uploadOld = frame;
    m_uploadNew = {};
    m_hasOld = true;
    m_transitioning = false;
    update();
}

void GlSlideWindow::startTransition(const QImage& next, int effect, int milliseconds) {
    if (effect < 0 || milliseconds <= 0 || !m_hasOld) {
        showFrame(next);
        QTimer::singleShot(0, this, [this] {
            if (transitionDone)
                transitionDone();
        });
        return;
    }
    m_uploadNew = next;
    m_effect = effect;
    m_duration = milliseconds;
    m_transitioning = true;
    m_stats = {};
    m_clock.start();
    update();
}

void GlSlideWindow::finishTransition() {
    m_transitioning = false;
    // An effect that could not be drawn became a plain cut: nothing to measure.
    if (transitionMeasured && m_effect >= 0)
        transitionMeasured(m_effect, m_stats);
    QTimer::singleShot(0, this, [this] {
        if (transitionDone)
            transitionDone();
    });
}

void GlSlideWindow::paintWithoutShaders() {
    if (!m_uploadOld.isNull())
        m_plainFrame = std::exchange(m_uploadOld, {});
    if (!m_uploadNew.isNull())
        m_plainFrame = std::exchange(m_uploadNew, {});
    const QSize pixels = framePixels();
    QOpenGLPaintDevice device(pixels);
    QPainter painter(&device);
    painter.fillRect(QRect(QPoint(0, 0), pixels), m_background);
    if (!m_plainFrame.isNull())
        painter.drawImage(QRect(QPoint(0, 0), pixels), m_plainFrame);
    painter.end();
    if (m_transitioning) {
        m_effect = -1;
        finishTransition();
    }
}

void GlSlideWindow::paintGL() {
    if (!m_glReady) {
        paintWithoutShaders();
        return;
    }
    if (!m_uploadOld.isNull()) {
        if (!m_presented)
            traceStage("first paint with a picture");
        m_renderer.setOld(m_uploadOld);
        m_uploadOld = {};
        if (!m_presented)
            traceStage("first picture uploaded");
    }
    if (!m_uploadNew.isNull()) {
        // The first frame of a transition pays for the compile and the
        // upload; start the clock after them so the effect runs its course.
        if (!m_renderer.prepare(m_effect))
            m_effect = -1;
        m_renderer.setNew(m_uploadNew);
        m_uploadNew = {};
        m_clock.restart();
    }
    const QSize pixels = framePixels();
    if (!m_transitioning) {
        m_renderer.render(-1, 0.f, pixels, m_background);
        return;
    }
    const qint64 elapsed = m_clock.elapsed();
    if (m_effect < 0 || elapsed >= m_duration) {
        m_renderer.promoteNew();
        m_renderer.render(-1, 0.f, pixels, m_background);
        finishTransition();
        return;
    }
    m_renderer.render(m_effect, float(elapsed) / float(m_duration), pixels, m_background);
    ++m_stats.frames;
    m_stats.milliseconds = elapsed;
    update();
}

} // namespace parvell::engine
