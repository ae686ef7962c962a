#include "ShowController.h"

#include "FrameComposer.h"
#include "PictureLoader.h"
#include "SlideSurface.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <utility>

namespace parvell::engine {

ShowController::ShowController(std::shared_ptr<const ShowSource> show, SlideSurface* surface,
                               quint32 seed, QObject* parent)
    : QObject(parent), m_show(std::move(show)), m_surface(surface),
      m_order(m_show->pictures.size(), m_show->random, seed), m_rng(seed) {
    m_loader = new PictureLoader(m_show);
    m_loader->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_loader, &QObject::deleteLater);
    connect(this, &ShowController::loadRequested, m_loader, &PictureLoader::load);
    connect(m_loader, &PictureLoader::loaded, this, &ShowController::onLoaded);
    connect(m_loader, &PictureLoader::failed, this, &ShowController::onFailed);
    m_thread.start(QThread::LowPriority);

    m_hold.setSingleShot(true);
    connect(&m_hold, &QTimer::timeout, this, &ShowController::onHoldElapsed);
    m_surface->transitionDone = [this] { onTransitionDone(); };

    m_resizeSettle.setSingleShot(true);
    m_resizeSettle.setInterval(250);
    connect(&m_resizeSettle, &QTimer::timeout, this, &ShowController::refreshIfResized);
    m_surface->window()->installEventFilter(this);
}

ShowController::~ShowController() {
    m_thread.quit();
    m_thread.wait();
}

bool ShowController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && m_shown >= 0)
        m_resizeSettle.start();
    return QObject::eventFilter(watched, event);
}

QSize ShowController::framePixels() const {
    QSize pixels = m_surface->framePixels();
    if (pixels.isEmpty()) {
        // Not laid out yet: the screen it is going to fill.
        QScreen* screen = m_surface->window()->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            pixels = (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize();
    }
    return pixels.isEmpty() ? QSize(640, 480) : pixels;
}

void ShowController::start() {
    if (m_phase != Phase::Idle)
        return;
    if (m_show->pictures.isEmpty()) {
        showMessage(QStringLiteral("This screensaver holds no pictures."));
        return;
    }
    requestNext();
}

void ShowController::stop() {
    m_phase = Phase::Stopped;
    m_hold.stop();
    m_resizeSettle.stop();
    m_nextFrame = {};
    ++m_token;
}

void ShowController::showMessage(const QString& text) {
    m_phase = Phase::NothingToShow;
    m_surface->showFrame(messageFrame(framePixels(), m_show->background, text,
                                      m_surface->window()->devicePixelRatio()));
}

// Called whenever the worker is free and no picture is waiting for its turn.
void ShowController::requestNext() {
    const int next = m_order.next();
    // With one picture left there is nothing to change to.
    if (next < 0 || next == m_shown) {
        m_phase = Phase::Alone;
        refreshIfResized();
        return;
    }
    m_next = next;
    m_phase = m_shown < 0 ? Phase::LoadingFirst : Phase::LoadingNext;
    emit loadRequested(++m_token, next, framePixels());
}

// Also called when a phase that kept the worker busy ends, so a resize seen
// meanwhile is caught up with then.
void ShowController::refreshIfResized() {
    const bool workerFree = m_phase == Phase::NextReady || m_phase == Phase::Alone;
    if (workerFree && m_shown >= 0 && framePixels() != m_shownPixels)
        startRefresh();
}

void ShowController::startRefresh() {
    m_phase = Phase::Refreshing;
    m_shownPixels = framePixels();
    emit loadRequested(++m_token, m_shown, m_shownPixels);
}

void ShowController::onLoaded(int token, const QImage& frame) {
    if (token != m_token)
        return;
    switch (m_phase) {
    case Phase::LoadingFirst:
        showFirst(frame);
        break;
    case Phase::LoadingNext:
        takeNext(frame);
        break;
    case Phase::Refreshing:
        m_surface->showFrame(frame);
        afterRefresh();
        break;
    default:
        break;
    }
}

void ShowController::onFailed(int token, const QString& message) {
    if (token != m_token)
        return;
    std::fprintf(stderr, "Skipping a picture: %s\n", qPrintable(message));
    switch (m_phase) {
    case Phase::Refreshing:
        // It was shown a moment ago; keep what is on screen.
        afterRefresh();
        break;
    case Phase::LoadingFirst:
    case Phase::LoadingNext:
        if (!m_order.remove(std::exchange(m_next, -1)) && m_shown < 0) {
            showMessage(QStringLiteral("None of the pictures in this screensaver can be shown."));
            return;
        }
        requestNext();
        break;
    default:
        break;
    }
}

void ShowController::showFirst(const QImage& frame) {
    m_shown = std::exchange(m_next, -1);
    m_shownPixels = frame.size();
    m_surface->showFrame(frame);
    m_hold.start(m_show->showSeconds * 1000);
    requestNext();
}

void ShowController::takeNext(const QImage& frame) {
    m_nextFrame = frame;
    if (timeIsUp()) {
        beginTransition();
        return;
    }
    m_phase = Phase::NextReady;
    refreshIfResized();
}

void ShowController::afterRefresh() {
    if (m_nextFrame.isNull()) {
        requestNext();
        return;
    }
    // The time cannot be up here: that would have started the change.
    m_phase = Phase::NextReady;
    refreshIfResized();
}

void ShowController::onHoldElapsed() {
    switch (m_phase) {
    case Phase::NextReady:
        beginTransition();
        break;
    case Phase::Refreshing:
        // The shown picture is on its way out; remaking it is no longer
        // worth a wait. The next one is remade after the change if need be.
        if (!m_nextFrame.isNull()) {
            ++m_token;
            beginTransition();
        }
        break;
    default:
        // While the next picture is still being decoded, its arrival
        // starts the change.
        break;
    }
}

void ShowController::beginTransition() {
    m_change = chooseTransition(m_show->transition, m_show->showSeconds, m_rng);
    QImage next = std::exchange(m_nextFrame, {});
    m_shown = std::exchange(m_next, -1);
    m_shownPixels = next.size();
    m_phase = Phase::Transition;
    m_surface->startTransition(next, m_change.effect, m_change.milliseconds);
}

void ShowController::onTransitionDone() {
    if (m_phase != Phase::Transition)
        return;
    // The picture stays ShowSpeed seconds in all, the transition included.
    m_hold.start(std::max(0, m_show->showSeconds * 1000 - m_change.milliseconds));
    if (framePixels() != m_shownPixels)
        startRefresh();
    else
        requestNext();
}

} // namespace parvell::engine
