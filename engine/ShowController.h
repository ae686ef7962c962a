#pragma once

#include "ShowOrder.h"
#include "ShowSource.h"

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
    ShowController(std::shared_ptr<const ShowSource> show, SlideSurface* surface,
                   QObject* parent = nullptr);
    ~ShowController() override;

    void start();
    // Stops changing pictures (the archive turned out to be damaged).
    void stop();

signals:
    void loadRequested(int token, int entry, QSize framePixels);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshIfResized();
    void requestNext();
    void onLoaded(int token, const QImage& frame);
    void onFailed(int token, const QString& message);
    void onHoldElapsed();
    void beginTransition();
    void onTransitionDone();
    QSize framePixels() const;

    std::shared_ptr<const ShowSource> m_show;
    SlideSurface* m_surface;
    QThread m_thread;
    PictureLoader* m_loader = nullptr;
    ShowOrder m_order;
    std::mt19937 m_rng;
    QTimer m_hold;
    int m_token = 0;
    int m_loadingIndex = -1; // into m_show->pictures
    int m_pendingIndex = -1;
    int m_shownIndex = -1;
    QImage m_pending;
    bool m_holdElapsed = false;
    bool m_stopped = false;
    bool m_transitioning = false;
    // After the window changes size the shown picture is made again for
    // the new size, once nothing else is being loaded.
    QTimer m_resizeSettle;
    QSize m_shownPixels;
    bool m_refreshWanted = false;
    bool m_refreshing = false;
};

} // namespace parvell::engine
