#include "GlSlideWindow.h"

#include "EarlyFrame.h"
#include "StartTrace.h"

#include <showcore/PanZoom.h>

#include <QCoreApplication>
#include <QOpenGLPaintDevice>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace parvell::engine {

namespace {

// Every frame handed to the display, when asked for: how tests see that a
// held picture costs no frames.
bool frameTraceWanted() {
    static const bool wanted = qEnvironmentVariableIsSet("PARVELL_ENGINE_FRAME_TRACE");
    return wanted;
}

} // namespace

GlSlideWindow::GlSlideWindow(const QColor& background, QWindow* parent)
    : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate, parent), m_background(background) {
    m_showClock.start();
    connect(this, &QOpenGLWindow::frameSwapped, this, [this] {
        ++m_framesDrawn;
        if (frameTraceWanted())
            traceStage("frame %d swapped, fade %.3f", m_framesDrawn, double(m_frameFade));
        if (m_fadeResumed && !m_fadeGoneOnAtSwap) {
            // OpenGL's first frame can take long to reach the screen: the
            // fade goes on from it, not from when it was drawn.
            m_fadeGoneOnAtSwap = true;
            m_fadeFrom = m_frameFade;
            m_fadeClock.restart();
        }
        if (!m_presented && m_hasOld && !m_pendingOld) {
            m_presented = true;
            notifyFirstFramePresented();
        }
        // The first frame once any fade-in is over: what tests look at.
        if (m_presented && !m_fullyIn && !m_fading && !m_fadePending) {
            m_fullyIn = true;
            traceStage("first frame fully in");
        }
    });
}

GlSlideWindow::~GlSlideWindow() {
    if (m_glReady) {
        makeCurrent();
        m_renderer.release();
        doneCurrent();
    }
    if (m_stage) {
        // The stage would delete its children, this window among them.
        m_stage->removeEventFilter(this);
        hide();
        setParent(nullptr);
    }
}

void GlSlideWindow::stage() {
    m_stage = std::make_unique<QWindow>();
    setParent(m_stage.get());
    // Pointer and keys are the stage's to see, as if this were not there.
    setFlag(Qt::WindowTransparentForInput);
    m_stage->installEventFilter(this);
}

void GlSlideWindow::startOpenGl() {
    m_openGlWanted = true;
    // Starting OpenGL keeps this thread for a good while; a fade going on
    // without it is left to finish first, so that it does not stall.
    if (!m_stage || isVisible() || earlyFadeGoing())
        return;
    setGeometry(QRect(QPoint(0, 0), m_stage->size()));
    show();
}

bool GlSlideWindow::earlyFadeGoing() const {
    return m_stage && m_earlyPut && m_fading && !m_fadeResumed && !m_earlyFadeOver;
}

QWindow* GlSlideWindow::earlyTarget() {
    return m_stage && !isVisible() ? m_stage.get() : this;
}

bool GlSlideWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_stage.get()) {
        if (event->type() == QEvent::Resize)
            setGeometry(QRect(QPoint(0, 0), m_stage->size()));
        else if (event->type() == QEvent::Expose && earlyTarget() == m_stage.get())
            putAtFirstExposure();
    }
    return QOpenGLWindow::eventFilter(watched, event);
}

QSize GlSlideWindow::framePixels() const {
    // Device pixels, so that pictures stay sharp on high-DPI screens. This
    // window always fills its stage.
    const QWindow* shown = m_stage ? m_stage.get() : this;
    return (QSizeF(shown->size()) * shown->devicePixelRatio()).toSize();
}

void GlSlideWindow::setPanZoom(bool on, qint64 spanMs) {
    m_panZoom = on;
    m_panZoomSpanMs = std::max<qint64>(1, spanMs);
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

void GlSlideWindow::showFrame(const Slide& slide) {
    m_pendingOld = slide;
    m_pendingNew.reset();
    m_hasOld = true;
    m_transitioning = false;
    m_old = {slide.placed, m_serial++, m_showClock.elapsed()};
    // Only the show's very first picture fades in; a message never does.
    if (!m_shownAny && slide.isPicture())
        m_fadePending = true;
    m_shownAny = true;
    if (m_fadePending && earlyTarget()->isVisible()) {
        putEarlyFrame();
    } else if (!slide.isPicture() && earlyFadeGoing()) {
        // A message ends the fade without OpenGL and is there at once.
        m_fading = false;
        m_earlyFadeOver = true;
        putFadeFrame(1.f);
        if (m_openGlWanted)
            startOpenGl();
    }
    update();
}

void GlSlideWindow::exposeEvent(QExposeEvent* event) {
    // The first exposure would make the context and compile, which keeps
    // this thread from the first picture for a good while. Until it comes
    // the window shows the background without OpenGL, and OpenGL starts
    // once the picture is on screen (or a message is to be shown).
    if (putAtFirstExposure() && !m_shownAny)
        return;
    QOpenGLWindow::exposeEvent(event);
}

bool GlSlideWindow::putAtFirstExposure() {
    QWindow* target = earlyTarget();
    if (!target->isExposed())
        return false;
    if (!m_shownAny && !m_earlyBackground &&
        putFrameOnWindow(target, framePixels(), m_background, {}, nullptr)) {
        m_earlyBackground = true;
        return true;
    }
    return m_fadePending && m_pendingOld && putEarlyFrame();
}

bool GlSlideWindow::event(QEvent* event) {
    // Should input reach this window after all, it is the stage's, whose
    // filters end the show.
    if (m_stage && event->isInputEvent())
        return QCoreApplication::sendEvent(m_stage.get(), event);
    // An exposure also comes as a paint event, which would start OpenGL
    // all the same; the background is on screen already.
    if (event->type() == QEvent::Paint && !m_shownAny && m_earlyBackground)
        return true;
    return QOpenGLWindow::event(event);
}

void GlSlideWindow::resizeEvent(QResizeEvent* event) {
    // Qt makes the context on the first resize, before the window is even
    // on screen; until the first slide it waits for the first paint.
    if (!m_shownAny && !isExposed())
        return;
    QOpenGLWindow::resizeEvent(event);
}

bool GlSlideWindow::putEarlyFrame() {
    if (m_earlyPut || !m_pendingOld || !m_pendingOld->isPicture())
        return false;
    // One display frame's worth of the fade: the picture is on its way.
    constexpr float kFirstStep = 1.f / 36.f;
    if (!putFadeFrame(kFirstStep))
        return false;
    m_earlyPut = true;
    m_fadePending = false;
    m_fading = true;
    m_fadeClock.start();
    traceFirstFrame();
    scheduleEarlyFade();
    // The picture is on screen: its hold starts, and what waited for it.
    m_presented = true;
    notifyFirstFramePresented();
    return true;
}

bool GlSlideWindow::putFadeFrame(float opacity) {
    const Slide& slide = *m_pendingOld;
    FadeInFrame in{slide.frame, slide.placed, {}, slide.caption, slide.captionAt};
    const QRect placed = slide.placed.intersected(QRect(QPoint(0, 0), slide.frame.size()));
    if (m_panZoom && !placed.isEmpty()) {
        // Where the renderer's view of this moment would put it.
        const show::ViewRect view = show::panZoomView(
            m_old.serial, double(m_showClock.elapsed() - m_old.startMs) / double(m_panZoomSpanMs));
        in.source =
            QRectF(placed.x() + view.x * placed.width(), placed.y() + view.y * placed.height(),
                   view.width * placed.width(), view.height * placed.height());
    }
    const auto paint = [&](QImage& out, QPoint origin) {
        paintFadeInFrame(out, origin, in, m_background, opacity);
    };
    if (!putFrameOnWindow(earlyTarget(), slide.frame.size(), m_background, fadeInParts(in), paint,
                          m_earlyBackground))
        return false;
    m_earlyBackground = true;
    m_fadeFrom = opacity;
    if (frameTraceWanted())
        traceStage("frame put without OpenGL, fade %.3f", double(opacity));
    return true;
}

void GlSlideWindow::scheduleEarlyFade() {
    // A breath between frames leaves the processor to OpenGL's start.
    constexpr int kEarlyFrameGapMs = 16;
    QTimer::singleShot(kEarlyFrameGapMs, this, [this] {
        if (earlyFadeGoing() && earlyTarget() != this && m_pendingOld) {
            const float opacity =
                std::min(1.f, m_fadeFrom + float(m_fadeClock.restart()) / float(kFadeInMs));
            if (putFadeFrame(opacity) && opacity < 1.f) {
                scheduleEarlyFade();
                return;
            }
        }
        // Done, or the server would take no more: OpenGL goes on from the
        // last frame put.
        m_earlyFadeOver = true;
        if (m_openGlWanted)
            startOpenGl();
    });
}

void GlSlideWindow::startTransition(const Slide& next, int effect, int milliseconds) {
    if (effect < 0 || milliseconds <= 0 || !m_hasOld) {
        showFrame(next);
        QTimer::singleShot(0, this, [this] {
            if (transitionDone)
                transitionDone();
        });
        return;
    }
    // A change is OpenGL's to draw, however far a fade without it got.
    m_earlyFadeOver = true;
    if (m_openGlWanted)
        startOpenGl();
    m_pendingNew = next;
    m_new = {next.placed, m_serial++, m_showClock.elapsed()};
    m_effect = effect;
    m_duration = milliseconds;
    m_transitioning = true;
    m_fading = m_fadePending = false;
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
    if (m_pendingOld)
        m_plainFrame = std::exchange(m_pendingOld, std::nullopt)->frame;
    if (m_pendingNew)
        m_plainFrame = std::exchange(m_pendingNew, std::nullopt)->frame;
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

void GlSlideWindow::uploadPending() {
    if (m_pendingOld) {
        if (!m_presented)
            traceStage("first paint with a picture");
        const Slide slide = *std::exchange(m_pendingOld, std::nullopt);
        m_renderer.setOld(slide.frame);
        m_renderer.setOldView({}, {});
        m_renderer.setOldCaption(slide.caption, slide.captionAt);
        if (!m_presented)
            traceStage("first picture uploaded");
    }
    if (m_pendingNew) {
        // The first frame of a transition pays for the compile and the
        // upload; start the clock after them so the effect runs its course.
        if (!m_renderer.prepare(m_effect))
            m_effect = -1;
        const Slide slide = *std::exchange(m_pendingNew, std::nullopt);
        m_renderer.setNew(slide.frame);
        m_renderer.setNewView({}, {});
        m_renderer.setNewCaption(slide.caption, slide.captionAt);
        m_clock.restart();
    }
}

bool GlSlideWindow::applyViews(qint64 now) {
    if (!m_panZoom)
        return false;
    const auto view = [this, now](const Shown& shown) {
        return show::panZoomView(shown.serial,
                                 double(now - shown.startMs) / double(m_panZoomSpanMs));
    };
    bool moving = false;
    if (!m_old.placed.isEmpty()) {
        m_renderer.setOldView(m_old.placed, view(m_old));
        // Once its span is over a picture held alone stays where it is.
        moving = now - m_old.startMs < m_panZoomSpanMs;
    }
    if (m_transitioning && !m_new.placed.isEmpty())
        m_renderer.setNewView(m_new.placed, view(m_new));
    return moving;
}

void GlSlideWindow::paintGL() {
    if (!m_glReady) {
        paintWithoutShaders();
        return;
    }
    uploadPending();
    m_frameFade = 1.f;
    const QSize pixels = framePixels();
    const bool moving = applyViews(m_showClock.elapsed());
    if (!m_transitioning) {
        if (m_fadePending) {
            // Timed from its first frame, so that it is seen from the
            // background up however long the way here was.
            m_fadePending = false;
            m_fading = true;
            m_fadeClock.start();
        }
        if (m_fading) {
            if (m_earlyPut && !m_fadeResumed) {
                // However long OpenGL took to start, the fade goes on from
                // the frame already on screen rather than jumping ahead.
                m_fadeResumed = true;
                m_fadeClock.restart();
            }
            const float opacity =
                std::min(1.f, m_fadeFrom + float(m_fadeClock.elapsed()) / float(kFadeInMs));
            m_renderer.renderFadeIn(opacity, pixels, m_background);
            m_frameFade = opacity;
            if (opacity >= 1.f)
                m_fading = false;
        } else {
            m_renderer.render(-1, 0.f, pixels, m_background);
        }
        if (m_fading || moving)
            update();
        return;
    }
    const qint64 elapsed = m_clock.elapsed();
    if (m_effect < 0 || elapsed >= m_duration) {
        m_renderer.promoteNew();
        m_old = m_new;
        m_new = {};
        // The picture that came in moves on; the one that left may not.
        const bool cameInMoving = applyViews(m_showClock.elapsed());
        m_renderer.render(-1, 0.f, pixels, m_background);
        finishTransition();
        if (cameInMoving)
            update();
        return;
    }
    m_renderer.render(m_effect, float(elapsed) / float(m_duration), pixels, m_background);
    ++m_stats.frames;
    m_stats.milliseconds = elapsed;
    update();
}

} // namespace parvell::engine
