#pragma once

#include <showcore/ScreenShow.h>
#include <showcore/ShowSource.h>

#include <QElapsedTimer>
#include <QObject>
#include <QSize>
#include <QThread>
#include <QTimer>

#include <memory>
#include <random>

namespace parvell::engine {

class CanvasWindow;
class SlideWorker;

// The show on one screen: the core's ScreenShow decides, presents and
// paces the frames, a worker thread decodes, a canvas window draws; this
// gives them Qt's clock, timers and thread. At any moment at most the
// shown picture and the next one are held.
class ShowScreen : public QObject {
    Q_OBJECT
public:
    // `seed` makes the order and the random effects repeatable; `screen`
    // counts the screens from 0 (with a picture of its own per screen it
    // decides where this one's order starts). The canvas may come later,
    // through attach().
    ShowScreen(std::shared_ptr<const show::ShowSource> source, CanvasWindow* canvas,
               quint32 seed = std::random_device{}(), int screen = 0, QObject* parent = nullptr);
    ~ShowScreen() override;

    // Starts the show: the first picture is asked for at once, made for
    // `framePixels` (the canvas's size when not given). Started before its
    // canvas exists, the first picture decodes while the window and its
    // OpenGL are made; whatever is to be drawn meanwhile waits for attach().
    void start(QSize framePixels = {});
    void attach(CanvasWindow* canvas);
    // Nothing changes any more and the screen says `text` (the archive
    // turned out to be damaged).
    void stopWithMessage(const QString& text);

    show::ShowPhase phase() const { return m_show->phase(); }

signals:
    void loadRequested(int token, int picture, QSize framePixels);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onLoaded(int token, const show::Slide& slide);
    void onFailed(int token, const QString& message);
    void onFrame();
    // After every step: a frame when one is wanted, the timer for the next.
    void follow();
    qint64 now() const { return m_clock.elapsed(); }
    QSize framePixels() const;

    std::shared_ptr<const show::ShowSource> m_source;
    CanvasWindow* m_canvas = nullptr;
    QThread m_thread;
    SlideWorker* m_loader = nullptr;
    QElapsedTimer m_clock;
    // Fires when the show wants to look at the time again.
    QTimer m_wake;
    // Fires when the next frame of something moving is due.
    QTimer m_frameDue;
    QSize m_startPixels;
    std::unique_ptr<show::ScreenShow> m_show;
};

} // namespace parvell::engine
