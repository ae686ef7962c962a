#include "GlCanvas.h"

#include "EarlyFrame.h"
#include "QtSlide.h"

#include <showcore/Trace.h>

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLPaintDevice>
#include <QPainter>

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

void* glLookUp(const char* name, void* context) {
    return reinterpret_cast<void*>(static_cast<QOpenGLContext*>(context)->getProcAddress(name));
}

// A breath between the starts of frames put without OpenGL leaves the
// processor to OpenGL's start.
constexpr int kEarlyFrameGapMs = 16;

} // namespace

GlCanvas::GlCanvas(const QColor& background, QWindow* parent)
    : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate, parent), m_background(background),
      m_openGlShown(true) {
    connect(this, &QOpenGLWindow::frameSwapped, this, &GlCanvas::onSwapped);
    m_earlyTimer.setSingleShot(true);
    connect(&m_earlyTimer, &QTimer::timeout, this, [this] {
        if (openGlShown() || !m_frameWanted)
            return;
        m_frameWanted = false;
        if (drawFrame)
            drawFrame();
    });
}

GlCanvas::~GlCanvas() {
    // Its thread uses the surface and the context.
    m_warmer.reset();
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

void GlCanvas::stage() {
    m_stage = std::make_unique<QWindow>();
    setParent(m_stage.get());
    // Pointer and keys are the stage's to see, as if this were not there.
    setFlag(Qt::WindowTransparentForInput);
    m_stage->installEventFilter(this);
    m_openGlShown = false;
}

void GlCanvas::startOpenGl() {
    m_openGlWanted = true;
    // Starting OpenGL keeps this thread for a good while; a fade going on
    // without it is left to finish first, so that it does not stall.
    if (!m_fadeGoing || m_earlyFailed || m_changeWaits)
        showOpenGl();
}

void GlCanvas::showOpenGl() {
    if (m_openGlShown || !m_stage)
        return;
    m_openGlShown = true;
    m_earlyTimer.stop();
    setGeometry(QRect(QPoint(0, 0), m_stage->size()));
    show();
    // Its first paint draws whatever is to be drawn by then.
    m_frameWanted = true;
}

bool GlCanvas::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_stage.get()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(QRect(QPoint(0, 0), m_stage->size()));
        } else if (event->type() == QEvent::Expose && !openGlShown() && m_stage->isExposed()) {
            putBackgroundOnce();
            if (m_frameWanted)
                requestFrame();
        }
    }
    return QOpenGLWindow::eventFilter(watched, event);
}

QSize GlCanvas::framePixels() const {
    // Device pixels, so that pictures stay sharp on high-DPI screens. This
    // window always fills its stage.
    const QWindow* shown = m_stage ? m_stage.get() : this;
    return (QSizeF(shown->size()) * shown->devicePixelRatio()).toSize();
}

void GlCanvas::requestFrame() {
    m_frameWanted = true;
    if (openGlShown()) {
        update();
        return;
    }
    // A change, or a server that takes no frames, waits for OpenGL.
    if (m_changeWaits || m_earlyFailed || !earlyTarget()->isExposed())
        return;
    if (!m_earlyTimer.isActive()) {
        // Frames paced further apart than the breath need no wait of their own.
        const qint64 since = m_earlyFrames > 0 ? m_sinceEarlyFrame.elapsed() : kEarlyFrameGapMs;
        m_earlyTimer.start(int(std::max<qint64>(0, kEarlyFrameGapMs - since)));
    }
}

bool GlCanvas::vsync() const {
    return m_openGlShown && m_glReady && context() && context()->format().swapInterval() > 0;
}

void GlCanvas::initializeGL() {
    show::trace("OpenGL context made");
    m_contextMade = true;
    QString error;
    m_glReady = m_renderer.initialize(&error);
    show::trace("plain picture's shader compiled");
    if (!m_glReady)
        std::fprintf(stderr, "OpenGL drawing failed (%s); showing plain cuts.\n",
                     qPrintable(error.left(300)));
    warmAhead();
}

void GlCanvas::uploadPending() {
    if (!m_glReady)
        return;
    // Once OpenGL is on screen nothing draws from the pixels any more: they
    // are let go as soon as OpenGL holds them.
    const auto dropPixels = [this](show::Slide& slide) {
        if (openGlShown())
            slide.frame = {};
    };
    if (std::exchange(m_shownPending, false)) {
        m_renderer.setOld(m_shown);
        dropPixels(m_shown);
    }
    if (std::exchange(m_comingPending, false)) {
        m_renderer.setNew(m_coming);
        dropPixels(m_coming);
    }
    if (const auto effect = std::exchange(m_effectToPrepare, std::nullopt))
        m_renderer.prepare(*effect);
}

void GlCanvas::setShown(const show::Slide& slide) {
    m_shown = slide;
    m_hasSlide = true;
    m_shownPending = true;
    m_shownView = {};
    if (m_glReady && !m_inPaint) {
        makeCurrent();
        uploadPending();
    }
}

void GlCanvas::setComing(const show::Slide& slide) {
    m_coming = slide;
    if (!slide.frame.isNull())
        m_comingOrder = slide.frame.view.order;
    m_comingPending = true;
    m_comingView = {};
    // Uploaded now, during the hold, so that the change's first frame does
    // not pay for it.
    if (m_glReady && !m_inPaint) {
        makeCurrent();
        uploadPending();
    }
}

void GlCanvas::setViews(const show::ViewRect& shown, const show::ViewRect& coming) {
    m_shownView = shown;
    m_comingView = coming;
    m_viewsSet = true;
}

void GlCanvas::prepareAhead(int effect) {
    // Without a context yet it is warmed once there is one.
    m_effectAhead = effect;
    warmAhead();
}

void GlCanvas::warmAhead() {
    if (!m_glReady || !m_effectAhead)
        return;
    if (!m_warmer) {
        const QSurfaceFormat format = context()->format();
        m_warmSurface = std::make_unique<QOffscreenSurface>();
        m_warmSurface->setFormat(format);
        m_warmSurface->create();
        show::EffectWarmer::Hooks hooks;
        hooks.begin = [this, format](show::GlFunctions& gl) {
            auto made = std::make_unique<QOpenGLContext>();
            made->setFormat(format);
            if (!made->create() || !made->makeCurrent(m_warmSurface.get()))
                return false;
            m_warmContext = std::move(made);
            return gl.load(glLookUp, m_warmContext.get());
        };
        hooks.end = [this] {
            if (m_warmContext)
                m_warmContext->doneCurrent();
            m_warmContext.reset();
        };
        m_warmer = std::make_unique<show::EffectWarmer>(std::move(hooks));
    }
    // Pan and zoom draws the change with views.
    m_warmer->warm(*std::exchange(m_effectAhead, std::nullopt), m_viewsSet, m_comingOrder);
}

bool GlCanvas::prepare(int effect) {
    if (m_contextMade) {
        if (!m_glReady)
            return false;
        if (!m_inPaint)
            makeCurrent();
        uploadPending();
        return m_renderer.prepare(effect);
    }
    // No context yet: the change is compiled with its first frame, which
    // is OpenGL's to draw, however far a fade without it got.
    m_effectToPrepare = effect;
    if (!openGlShown()) {
        m_changeWaits = true;
        m_fadeGoing = false;
        if (m_openGlWanted)
            showOpenGl();
    }
    return true;
}

void GlCanvas::promoteComing() {
    if (m_comingPending || !m_glReady) {
        // Never uploaded: it simply becomes the shown one.
        m_shown = std::exchange(m_coming, show::Slide());
        m_shownPending = m_comingPending || m_shownPending;
        m_comingPending = false;
    } else {
        if (!m_inPaint)
            makeCurrent();
        m_renderer.promoteNew();
        m_shown = std::exchange(m_coming, show::Slide());
    }
    m_shownView = m_comingView;
    m_comingView = {};
}

void GlCanvas::applyViews() {
    if (!m_viewsSet)
        return;
    m_renderer.setOldView(qtRect(m_shown.placed), m_shownView);
    m_renderer.setNewView(qtRect(m_coming.placed), m_comingView);
}

void GlCanvas::renderFrame(int effect, float progress, std::optional<float> fade) {
    m_drewThisPaint = true;
    m_frameFade = fade.value_or(1.f);
    m_frameHasSlide = m_hasSlide;
    if (!m_glReady)
        return; // paintWithoutShaders draws it
    // What the show set during this frame's own work goes up first.
    uploadPending();
    const QSize pixels = framePixels();
    applyViews();
    if (fade)
        m_renderer.renderFadeIn(*fade, pixels, m_background);
    else
        m_renderer.render(effect, progress, pixels, m_background);
}

void GlCanvas::drawTransition(int effect, float progress) {
    m_changeWaits = false;
    if (m_inPaint)
        renderFrame(effect, progress, std::nullopt);
}

void GlCanvas::drawFadeIn(float opacity) {
    if (m_inPaint)
        renderFrame(-1, 0.f, opacity);
    else
        drawEarly(opacity);
}

void GlCanvas::drawShown() {
    if (m_inPaint)
        renderFrame(-1, 0.f, std::nullopt);
    else
        drawEarly(1.f);
}

void GlCanvas::paintGL() {
    m_inPaint = true;
    m_drewThisPaint = false;
    uploadPending();
    if (std::exchange(m_frameWanted, false) && drawFrame)
        drawFrame();
    // An exposure with nothing asked for shows what is there.
    if (!m_drewThisPaint)
        renderFrame(-1, 0.f, std::nullopt);
    if (!m_glReady)
        paintWithoutShaders();
    m_inPaint = false;
}

void GlCanvas::paintWithoutShaders() {
    const QSize pixels = framePixels();
    QOpenGLPaintDevice device(pixels);
    QPainter painter(&device);
    painter.fillRect(QRect(QPoint(0, 0), pixels), m_background);
    const QImage frame = imageOf(m_shown.frame);
    if (!frame.isNull())
        painter.drawImage(QRect(QPoint(0, 0), pixels), frame);
}

void GlCanvas::onSwapped() {
    ++m_framesDrawn;
    if (frameTraceWanted())
        show::trace("frame %d swapped, fade %.3f", m_framesDrawn, double(m_frameFade));
    if (!m_frameHasSlide)
        return;
    show::traceFirstFrame();
    notifyFirstFramePresented();
    // The first frame once any fade-in is over: what tests look at.
    if (!m_fullyIn && m_frameFade >= 1.f) {
        m_fullyIn = true;
        show::trace("first frame fully in");
    }
}

void GlCanvas::putBackgroundOnce() {
    if (m_backgroundPut || m_earlyFrames > 0)
        return;
    if (putFrameOnWindow(earlyTarget(), framePixels(), m_background, {}, nullptr))
        m_backgroundPut = true;
}

bool GlCanvas::putEarly(float opacity) {
    const QImage frame = imageOf(m_shown.frame);
    FadeInFrame in{frame, qtRect(m_shown.placed), {}, qtRect(m_shown.caption)};
    if (frame.isNull()) {
        in.placed = {};
    } else if (!m_shown.isPicture()) {
        // A message is all frame, and never fades.
        in.placed = frame.rect();
        opacity = 1.f;
    } else if (m_viewsSet) {
        // Where the renderer's view of this moment would put it.
        const QRect placed = in.placed.intersected(frame.rect());
        const show::ViewRect& v = m_shownView;
        in.source = QRectF(placed.x() + v.x * placed.width(), placed.y() + v.y * placed.height(),
                           v.width * placed.width(), v.height * placed.height());
    }
    const auto paint = [&](QImage& out, QPoint origin) {
        paintFadeInFrame(out, origin, in, m_background, opacity);
    };
    const QList<QRect> parts = in.placed.isEmpty() ? QList<QRect>() : fadeInParts(in);
    if (!putFrameOnWindow(earlyTarget(), framePixels(), m_background, parts, paint,
                          m_backgroundPut))
        return false;
    m_backgroundPut = true;
    if (frameTraceWanted())
        show::trace("frame put without OpenGL, fade %.3f", double(opacity));
    return true;
}

void GlCanvas::drawEarly(float opacity) {
    if (openGlShown()) {
        requestFrame();
        return;
    }
    m_sinceEarlyFrame.start();
    if (!putEarly(opacity)) {
        // The server would take no more: OpenGL goes on from the last frame
        // put, once it is known to work.
        m_earlyFailed = true;
        m_fadeGoing = false;
        m_frameWanted = true;
        if (m_openGlWanted)
            showOpenGl();
        return;
    }
    ++m_earlyFrames;
    m_fadeGoing = opacity < 1.f;
    if (m_hasSlide) {
        show::traceFirstFrame();
        notifyFirstFramePresented();
        if (!m_fullyIn && opacity >= 1.f) {
            m_fullyIn = true;
            show::trace("first frame fully in");
        }
    }
    if (!m_fadeGoing && m_openGlWanted)
        showOpenGl();
}

bool GlCanvas::event(QEvent* event) {
    // Should input reach this window after all, it is the stage's, whose
    // filters end the show.
    if (m_stage && event->isInputEvent())
        return QCoreApplication::sendEvent(m_stage.get(), event);
    return QOpenGLWindow::event(event);
}

void GlCanvas::resizeEvent(QResizeEvent* event) {
    // Qt makes the context on the first resize, before the window is even
    // on screen; while the stage shows frames without OpenGL it waits.
    if (!openGlShown())
        return;
    QOpenGLWindow::resizeEvent(event);
}

} // namespace parvell::engine
