#pragma once

#include "CanvasWindow.h"
#include "GlRendererQt.h"

#include <showcore/EffectWarmer.h>

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWindow>
#include <QTimer>

#include <memory>
#include <optional>

namespace parvell::engine {

// The show drawn with OpenGL: each change is a shader over the two
// pictures. Frames are drawn only when the show asks for them, at the pace
// the core sets (FramePacer), so a picture simply held costs nothing.
//
// Until OpenGL is shown, frames go to the window through plain X requests
// (EarlyFrame.h): the background at the first exposure, then the first
// picture's fade-in, while OpenGL loads its driver. Once OpenGL is known to
// work (startOpenGl) it takes over when the fade is over, or at once when a
// change is to be drawn; its first frame is the same picture, so the hand
// over cannot be seen.
class GlCanvas : public QOpenGLWindow, public CanvasWindow {
    Q_OBJECT
public:
    explicit GlCanvas(const QColor& background, QWindow* parent = nullptr);
    ~GlCanvas() override;

    // Staged: the window handed out is a plain one with this one inside,
    // made and shown without OpenGL, so that it is on screen, and the
    // first picture's first frame in it, while OpenGL still loads its
    // driver elsewhere. Before it is shown or made.
    void stage();
    // OpenGL works here: it takes over as soon as the early frames allow.
    void startOpenGl();

    QWindow* window() override { return m_stage ? m_stage.get() : this; }
    QSize framePixels() const override;
    void requestFrame() override;

    void setShown(const show::Slide& slide) override;
    void setComing(const show::Slide& slide) override;
    void setViews(const show::ViewRect& shown, const show::ViewRect& coming) override;
    bool drawsMotion() const override { return true; }
    bool prepare(int effect) override;
    void prepareAhead(int effect) override;
    void promoteComing() override;
    void drawTransition(int effect, float progress) override;
    void drawFadeIn(float opacity) override;
    void drawShown() override;
    // Once OpenGL draws, and as its context was asked to (the pacing
    // finds out should the driver not keep to it).
    bool vsync() const override;

    // Every frame handed to the display, for tests and the benchmark.
    int framesDrawn() const { return m_framesDrawn; }

protected:
    void initializeGL() override;
    void paintGL() override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // OpenGL draws the frames from now on.
    bool openGlShown() const { return m_openGlShown; }
    void showOpenGl();
    // Where frames put without OpenGL go: the stage, or this window.
    QWindow* earlyTarget() { return m_stage ? m_stage.get() : this; }
    // The background on the early target's first exposure.
    void putBackgroundOnce();
    // A frame of the shown slide at `opacity` without OpenGL; false when
    // the server would not take it.
    bool putEarly(float opacity);
    void drawEarly(float opacity);
    void onSwapped();
    // The shown and coming slides to OpenGL, once it has a context.
    void uploadPending();
    // The coming effect to the warmer, once there is a context to copy.
    void warmAhead();
    void applyViews();
    void renderFrame(int effect, float progress, std::optional<float> fade);
    // Our shaders failed in this context: frames are drawn with Qt's own
    // painting, changes are cuts.
    void paintWithoutShaders();

    std::unique_ptr<QWindow> m_stage;
    QColor m_background;
    GlRendererQt m_renderer;
    bool m_contextMade = false;
    bool m_glReady = false;
    bool m_openGlWanted = false;
    bool m_openGlShown = false;
    bool m_inPaint = false;
    bool m_drewThisPaint = false;

    // What OpenGL still has to take, and what early frames show.
    show::Slide m_shown, m_coming;
    bool m_shownPending = false, m_comingPending = false;
    show::ViewRect m_shownView, m_comingView;
    bool m_viewsSet = false;
    std::optional<int> m_effectToPrepare;
    std::optional<int> m_effectAhead; // for the warmer
    show::PixelOrder m_comingOrder = show::PixelOrder::Bgra;

    // The coming effect compiled away from this thread: its surface made
    // here, its context on the warmer's thread. The warmer goes first.
    std::unique_ptr<QOffscreenSurface> m_warmSurface;
    std::unique_ptr<QOpenGLContext> m_warmContext;
    std::unique_ptr<show::EffectWarmer> m_warmer;

    // Frames without OpenGL.
    QTimer m_earlyTimer;
    bool m_frameWanted = false; // asked for while none could be drawn
    bool m_changeWaits = false; // a change waits for OpenGL
    bool m_backgroundPut = false;
    bool m_earlyFailed = false;
    int m_earlyFrames = 0;
    QElapsedTimer m_sinceEarlyFrame; // from the last one's start
    bool m_fadeGoing = false;        // the last early frame was part way

    // What the last frame was, for the trace and the first-frame hooks.
    float m_frameFade = 1.f;
    bool m_hasSlide = false; // a picture or a message has come
    bool m_frameHasSlide = false;
    bool m_fullyIn = false;
    int m_framesDrawn = 0;
    QImage m_plainFrame; // only without shaders
};

} // namespace parvell::engine
