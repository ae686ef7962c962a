#pragma once

#include "ShowOrder.h"
#include "ShowSource.h"
#include "Transitions.h"

#include <QImage>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <memory>
#include <random>

namespace parvell::engine {

class PictureLoader;
class SlideSurface;

// Runs one show on one surface: asks the worker for the next picture while
// the current one stays, and starts the transition once both the time is
// up and the next picture is ready. At any moment at most the shown picture
// and the next one are held.
class ShowController : public QObject {
    Q_OBJECT
public:
    // Where the show is. Whether the shown picture's time is up is not a
    // phase of its own: the hold timer runs exactly while it is not.
    enum class Phase {
        Idle,          // start() has not been called
        LoadingFirst,  // nothing on screen yet; the first picture is being decoded
        LoadingNext,   // a picture is shown; the next one is being decoded
        NextReady,     // the next picture is decoded and waits for the shown one's time
        Alone,         // a picture is shown and there is no other to change to
        Refreshing,    // the shown picture is being made again for a new window size
        Transition,    // the surface is moving to the next picture
        NothingToShow, // no picture can be shown; a message says so
        Stopped,       // stop() was called; nothing changes any more
    };

    // `seed` makes the order and the random effects repeatable.
    ShowController(std::shared_ptr<const ShowSource> show, SlideSurface* surface,
                   quint32 seed = std::random_device{}(), QObject* parent = nullptr);
    ~ShowController() override;

    void start();
    // Stops changing pictures (the archive turned out to be damaged).
    void stop();

    Phase phase() const { return m_phase; }

signals:
    void loadRequested(int token, int picture, QSize framePixels);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMessage(const QString& text);
    void requestNext();
    void refreshIfResized();
    void startRefresh();
    void onLoaded(int token, const QImage& frame);
    void onFailed(int token, const QString& message);
    void showFirst(const QImage& frame);
    void takeNext(const QImage& frame);
    void afterRefresh();
    void onHoldElapsed();
    void beginTransition();
    void onTransitionDone();
    bool timeIsUp() const { return !m_hold.isActive(); }
    QSize framePixels() const;

    std::shared_ptr<const ShowSource> m_show;
    SlideSurface* m_surface;
    QThread m_thread;
    PictureLoader* m_loader = nullptr;
    ShowOrder m_order;
    std::mt19937 m_rng;
    Phase m_phase = Phase::Idle;
    // Answers carrying an older token were asked for before the show moved
    // on and are dropped.
    int m_token = 0;
    // Indexes into m_show->pictures; -1 for none.
    int m_shown = -1;
    int m_next = -1; // being decoded, or decoded into m_nextFrame
    QImage m_nextFrame;
    // The size the shown picture was made for.
    QSize m_shownPixels;
    // Runs while the shown picture's time is not up.
    QTimer m_hold;
    // The change under way, or the last one: its length counts towards the
    // time the new picture stays.
    TransitionChoice m_change;
    // After the window changes size the shown picture is made again for
    // the new size, once the size has settled and nothing else is being
    // loaded.
    QTimer m_resizeSettle;
};

} // namespace parvell::engine
