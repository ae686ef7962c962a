#pragma once

#include "SlideSurface.h"
#include "TransitionRenderer.h"

#include <QColor>
#include <QElapsedTimer>
#include <QOpenGLWindow>

#include <memory>
#include <optional>

namespace parvell::engine {

// The show drawn with OpenGL: each transition is a shader over the two
// pictures, drawn as fast as the display takes frames. Frames are drawn
// only while something moves: a transition, the first picture's fade-in,
// or (with pan and zoom) the picture on screen; a picture simply held
// costs nothing.
class GlSlideWindow : public QOpenGLWindow, public SlideSurface {
    Q_OBJECT
public:
    explicit GlSlideWindow(const QColor& background, QWindow* parent = nullptr);
    ~GlSlideWindow() override;

    // Staged: the window handed out is a plain one with this one inside,
    // made and shown without OpenGL, so that it is on screen, and the
    // first picture's first frame in it, while OpenGL still loads its
    // driver elsewhere. startOpenGl() then shows this window over it.
    // Before it is shown or made.
    void stage();
    // Once OpenGL is known to work: shows this window inside the stage.
    void startOpenGl();

    QWindow* window() override { return m_stage ? m_stage.get() : this; }
    QSize framePixels() const override;
    void showFrame(const Slide& slide) override;
    void startTransition(const Slide& next, int effect, int milliseconds) override;

    // Each picture drifts and zooms through its placed rectangle over
    // `spanMs` from the start of its change onto the screen.
    void setPanZoom(bool on, qint64 spanMs);

    // How long the first picture takes to fade in from the background.
    static constexpr int kFadeInMs = 600;

    // Frames drawn during transitions and the time they took, for the
    // benchmark's report.
    struct Stats {
        int frames = 0;
        qint64 milliseconds = 0;
    };
    std::function<void(int effect, Stats)> transitionMeasured;
    // Every frame handed to the display, for tests and the benchmark.
    int framesDrawn() const { return m_framesDrawn; }

protected:
    void initializeGL() override;
    void paintGL() override;
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the window knows of a picture it shows beyond its frame.
    struct Shown {
        QRect placed; // empty: not a picture
        quint32 serial = 0;
        qint64 startMs = 0; // its change onto the screen began
    };

    void finishTransition();
    // Where frames put without OpenGL go: the stage until this window is
    // shown in it.
    QWindow* earlyTarget();
    // The background, or the first frame once there is one, on the early
    // target's first exposure; true when the exposure is handled.
    bool putAtFirstExposure();
    // The first frame of the fade-in, put on screen without OpenGL while
    // OpenGL is still starting; false when it could not be.
    bool putEarlyFrame();
    // A frame of the fade-in at `opacity`, put without OpenGL.
    bool putFadeFrame(float opacity);
    // Staged, the fade goes on without OpenGL until this window is shown.
    void scheduleEarlyFade();
    // Staged, frames still going out without OpenGL.
    bool earlyFadeGoing() const;
    void uploadPending();
    // Sets the pan-and-zoom views of now; true when one moves.
    bool applyViews(qint64 now);
    // Our shaders failed in this context: frames are drawn with Qt's own
    // painting, changes are cuts.
    void paintWithoutShaders();

    std::unique_ptr<QWindow> m_stage;
    QColor m_background;
    TransitionRenderer m_renderer;
    bool m_glReady = false;
    std::optional<Slide> m_pendingOld, m_pendingNew; // waiting for the context
    bool m_hasOld = false;
    Shown m_old, m_new;
    quint32 m_serial = 0;
    QElapsedTimer m_showClock;
    bool m_panZoom = false;
    qint64 m_panZoomSpanMs = 1;
    // The fade-in waits for the first picture's first frame.
    bool m_shownAny = false;
    bool m_fadePending = false;
    bool m_fading = false;
    QElapsedTimer m_fadeClock;
    // Set once the fade-in's first frame went out without OpenGL: the
    // first OpenGL frame goes on from that frame's opacity.
    bool m_earlyPut = false;
    bool m_earlyBackground = false; // put there before OpenGL started
    float m_fadeFrom = 0.f;
    float m_frameFade = 1.f; // the fade-in's opacity in the frame last drawn, for the trace
    bool m_fadeResumed = false;
    bool m_earlyFadeOver = false;
    bool m_fadeGoneOnAtSwap = false;
    bool m_openGlWanted = false; // staged: OpenGL works, this window is to show
    int m_effect = -1;
    int m_duration = 0;
    bool m_transitioning = false;
    QElapsedTimer m_clock;
    Stats m_stats;
    bool m_presented = false;
    bool m_fullyIn = false;
    int m_framesDrawn = 0;
    QImage m_plainFrame; // only without shaders
};

} // namespace parvell::engine
