#pragma once

#include "ShowOrder.h"
#include "ShowSource.h"
#include "Slide.h"

#include "showcore/ShowTimeline.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <memory>
#include <optional>
#include <random>
#include <utility>

namespace parvell::engine {

class PictureLoader;
class SlideSurface;

// Runs one show on one surface: asks the worker for the next picture while
// the current one stays, and starts the transition once both the time is
// up and the next picture is ready. At any moment at most the shown picture
// and the next one are held. The decisions are the engine core's
// (showcore/ShowTimeline.h), shared with the Windows engine; this class
// gives them a clock, a worker thread and a window.
class ShowController : public QObject {
    Q_OBJECT
public:
    // Where the show is; see ShowPhase.
    using Phase = show::ShowPhase;

    // `seed` makes the order and the random effects repeatable. The
    // surface may come later, through attach().
    ShowController(std::shared_ptr<const ShowSource> show, SlideSurface* surface,
                   quint32 seed = std::random_device{}(), QObject* parent = nullptr);
    ~ShowController() override;

    // Starts the show: the first picture is asked for at once, made for
    // `framePixels` (the surface's size when not given). Started before its
    // surface exists, the first picture decodes while the window and its
    // OpenGL are made; whatever is to be drawn meanwhile waits for attach().
    void start(QSize framePixels = {});
    // Before start(): the first `count` pictures are passed over.
    void skipPictures(int count);
    void attach(SlideSurface* surface);
    // Stops changing pictures (the archive turned out to be damaged).
    void stop();

    Phase phase() const { return m_timeline.phase(); }

signals:
    void loadRequested(int token, int picture, QSize framePixels);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The show order as the timeline asks for it.
    class Order : public show::PictureOrder {
    public:
        Order(int count, bool random, quint32 seed) : m_order(count, random, seed) {}
        int next() override { return m_order.next(); }
        int count() const { return m_order.count(); }
        bool remove(int picture) override { return m_order.remove(picture); }

    private:
        ShowOrder m_order;
    };

    void apply(const show::ShowStep& step, const Slide& arrived = {});
    void draw(const show::ShowStep& step, const Slide& arrived);
    void requestLoad(const show::LoadRequest& request);
    void onFirstFramePresented();
    void onLoaded(int token, const Slide& slide);
    void onFailed(int token, const QString& message);
    void onTransitionDone();
    void onSizeSettled();
    void onWake();
    qint64 now() const { return m_clock.elapsed(); }
    // The timeline decides with the size frames are made at now.
    void syncFrameSize();
    QSize framePixels() const;

    std::shared_ptr<const ShowSource> m_show;
    SlideSurface* m_surface;
    QThread m_thread;
    PictureLoader* m_loader = nullptr;
    Order m_order;
    show::ShowTimeline m_timeline;
    QElapsedTimer m_clock;
    // Fires when the timeline wants to look at the time again: when the
    // shown picture's time is up.
    QTimer m_wake;
    // The next picture, decoded, until its change starts.
    Slide m_nextFrame;
    // After the window changes size the shown picture is made again for
    // the new size, once the size has settled and nothing else is being
    // loaded.
    QTimer m_resizeSettle;
    // Before a surface is attached: the size frames are made at, and the
    // last thing to draw.
    QSize m_startPixels;
    std::optional<std::pair<show::ShowStep, Slide>> m_pendingDraw;
    // Until the first picture is on screen nothing else is decoded: on a
    // machine of few cores it would take the processor from the first
    // picture's way to the screen. The request waits here.
    bool m_firstPresented = false;
    std::optional<show::LoadRequest> m_heldRequest;
};

} // namespace parvell::engine
