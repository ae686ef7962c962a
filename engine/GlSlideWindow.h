#pragma once

#include "SlideSurface.h"
#include "TransitionRenderer.h"

#include <QColor>
#include <QElapsedTimer>
#include <QOpenGLWindow>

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

    QWindow* window() override { return this; }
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

private:
    // What the window knows of a picture it shows beyond its frame.
    struct Shown {
        QRect placed; // empty: not a picture
        quint32 serial = 0;
        qint64 startMs = 0; // its change onto the screen began
    };

    void finishTransition();
    // The first frame of the fade-in, put on screen without OpenGL while
    // OpenGL is still starting; false when it could not be.
    bool putEarlyFrame();
    void uploadPending();
    // Sets the pan-and-zoom views of now; true when one moves.
    bool applyViews(qint64 now);
    // Our shaders failed in this context: frames are drawn with Qt's own
    // painting, changes are cuts.
    void paintWithoutShaders();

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
