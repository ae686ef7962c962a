/*
 * Runs the show by feeding events to m_timeline and carrying out the steps it returns. Loaded
 * pictures, failures, finished transitions, settled resizes and timer wakes each refresh the frame
 * size, then go through apply(), which draws, requests the next load and sets the wake timer.
 * Pictures are decoded on a worker thread and come back as queued signals, so the show's state is
 * touched only on the controller's thread. The surface may be attached after start(); the latest
 * drawing step waits for it.
 */
#include "ShowController.h"

#include "FrameComposer.h"
#include "PictureLoader.h"
#include "SlideSurface.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace parvell::engine {

ShowController::ShowController(std::shared_ptr<const ShowSource> show, SlideSurface* surface,
                               quint32 seed, QObject* parent)
    : QObject(parent), m_show(std::move(show)), m_surface(surface),
      m_order(m_show->pictures.size(), m_show->random, seed),
      m_timeline(m_order,
                 {int(m_show->pictures.size()), m_show->showSeconds, m_show->transition, seed}) {
    m_clock.start();
    // No parent, since Qt refuses to move an object that has one; the thread's finished signal
    // deletes it instead.
    m_loader = new PictureLoader(m_show);
    m_loader->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_loader, &QObject::deleteLater);
    connect(this, &ShowController::loadRequested, m_loader, &PictureLoader::load);
    connect(m_loader, &PictureLoader::loaded, this, &ShowController::onLoaded);
    connect(m_loader, &PictureLoader::failed, this, &ShowController::onFailed);
    m_thread.start(QThread::LowPriority);

    // A coarse timer may fire a little early, which would only mean
    // another wait for the rest.
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, &ShowController::onWake);

    m_resizeSettle.setSingleShot(true);
    m_resizeSettle.setInterval(250);
    connect(&m_resizeSettle, &QTimer::timeout, this, &ShowController::onSizeSettled);
    if (surface) {
        m_surface = nullptr;
        attach(surface);
    }
}

// The callbacks are set before the waiting step is drawn, so that its notices are not lost.
void ShowController::attach(SlideSurface* surface) {
    m_surface = surface;
    m_surface->transitionDone = [this] { onTransitionDone(); };
    m_surface->firstFrameShown = [this] { onFirstFramePresented(); };
    m_surface->window()->installEventFilter(this);
    if (auto pending = std::exchange(m_pendingDraw, std::nullopt))
        draw(pending->first, pending->second);
}

void ShowController::onFirstFramePresented() {
    m_firstPresented = true;
    if (auto held = std::exchange(m_heldRequest, std::nullopt))
        requestLoad(*held);
}

void ShowController::requestLoad(const show::LoadRequest& r) {
    // Only the first picture goes ahead of the first frame on screen.
    if (!m_firstPresented && m_timeline.shown() >= 0) {
        // One request is held; a newer one replaces it.
        m_heldRequest = r;
        return;
    }
    emit loadRequested(r.token, r.picture, QSize(r.size.width, r.size.height));
}

ShowController::~ShowController() {
    m_thread.quit();
    // A load under way is finished first: quit() only ends the event loop, and a QThread must not
    // be destroyed while running.
    m_thread.wait();
}

bool ShowController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && m_timeline.shown() >= 0)
        m_resizeSettle.start();
    return QObject::eventFilter(watched, event);
}

QSize ShowController::framePixels() const {
    if (!m_surface)
        return m_startPixels.isEmpty() ? QSize(640, 480) : m_startPixels;
    QSize pixels = m_surface->framePixels();
    if (pixels.isEmpty()) {
        // Not laid out yet: the screen it is going to fill.
        QScreen* screen = m_surface->window()->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        // Screen sizes are logical: 1280x720 at ratio 1.5 asks for frames of 1920x1080.
        if (screen)
            pixels = (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize();
    }
    return pixels.isEmpty() ? QSize(640, 480) : pixels;
}

void ShowController::syncFrameSize() {
    const QSize pixels = framePixels();
    m_timeline.setFrameSize({pixels.width(), pixels.height()});
}

void ShowController::skipPictures(int count) {
    // An empty order ends the loop at once.
    for (int i = 0; i < count && m_order.count() > 0; ++i)
        m_order.next();
}

void ShowController::start(QSize framePixels) {
    m_startPixels = framePixels;
    syncFrameSize();
    apply(m_timeline.start(now()));
}

void ShowController::stop() {
    m_timeline.stop();
    m_wake.stop();
    m_resizeSettle.stop();
    m_nextFrame = {};
    m_heldRequest.reset();
}

void ShowController::draw(const show::ShowStep& step, const Slide& arrived) {
    using Draw = show::ShowStep::Draw;
    if (!m_surface) {
        if (step.draw != Draw::Nothing)
            m_pendingDraw.emplace(step, arrived);
        return;
    }
    switch (step.draw) {
    case Draw::ShowArrived:
        m_surface->showFrame(arrived);
        break;
    case Draw::StartTransition:
        // Moves the kept picture out, so that the controller holds no second copy during the
        // transition.
        m_surface->startTransition(std::exchange(m_nextFrame, Slide()), step.change.effect,
                                   step.change.milliseconds);
        break;
    case Draw::ShowMessage:
        m_surface->showFrame(messageFrame(framePixels(), m_show->background,
                                          QString::fromUtf8(show::showMessageText(step.message)),
                                          m_surface->window()->devicePixelRatio()));
        break;
    case Draw::Nothing:
        break;
    }
}

void ShowController::apply(const show::ShowStep& step, const Slide& arrived) {
    // Kept before drawing, because a step that also starts the transition takes its picture from
    // m_nextFrame.
    if (step.keepArrived)
        m_nextFrame = arrived;
    draw(step, arrived);
    if (const auto& r = step.request)
        requestLoad(*r);
    if (const auto at = m_timeline.wakeAt())
        m_wake.start(int(std::clamp<qint64>(*at - now(), 0, 24 * 3600 * 1000)));
    else
        m_wake.stop();
}

void ShowController::onLoaded(int token, const Slide& slide) {
    syncFrameSize();
    apply(m_timeline.pictureReady(token, true, now()), slide);
}

void ShowController::onFailed(int token, const QString& message) {
    // A stale failure neither prints nor moves the show on.
    if (!m_timeline.isCurrent(token))
        return;
    std::fprintf(stderr, "Skipping a picture: %s\n", qPrintable(message));
    syncFrameSize();
    apply(m_timeline.pictureReady(token, false, now()));
}

void ShowController::onTransitionDone() {
    syncFrameSize();
    apply(m_timeline.transitionDone(now()));
}

void ShowController::onSizeSettled() {
    syncFrameSize();
    apply(m_timeline.sizeSettled(now()));
}

void ShowController::onWake() {
    syncFrameSize();
    apply(m_timeline.tick(now()));
}

} // namespace parvell::engine
