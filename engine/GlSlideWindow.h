#pragma once

#include "SlideSurface.h"
#include "TransitionRenderer.h"

#include <QColor>
#include <QElapsedTimer>
#include <QOpenGLWindow>

namespace parvell::engine {

// The show drawn with OpenGL: each transition is a shader over the two
// pictures, drawn as fast as the display takes frames.
class GlSlideWindow : public QOpenGLWindow, public SlideSurface {
    Q_OBJECT
public:
    explicit GlSlideWindow(const QColor& background, QWindow* parent = nullptr);
    ~GlSlideWindow() override;

    QWindow* window() override { return this; }
    QSize framePixels() const override;
    void showFrame(const QImage& frame) override;
    void startTransition(const QImage& next, int effect, int milliseconds) override;

    // Frames drawn during transitions and the time they took, for the
    // benchmark's report.
    struct Stats {
        int frames = 0;
        qint64 milliseconds = 0;
    };
    std::function<void(int effect, Stats)> transitionMeasured;

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void finishTransition();
    // Our shaders failed in this context: frames are drawn with Qt's own
    // painting, changes are cuts.
    void paintWithoutShaders();

    QColor m_background;
    TransitionRenderer m_renderer;
    bool m_glReady = false;
    QImage m_uploadOld, m_uploadNew; // waiting for the context
    bool m_hasOld = false;
    int m_effect = -1;
    int m_duration = 0;
    bool m_transitioning = false;
    QElapsedTimer m_clock;
    Stats m_stats;
    bool m_presented = false;
    QImage m_plainFrame; // only without shaders
};

} // namespace parvell::engine
