#include "ShowController.h"

#include "FrameComposer.h"
#include "PictureLoader.h"
#include "SlideSurface.h"
#include "Transitions.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cstdio>

namespace parvell::engine {

ShowController::ShowController(std::shared_ptr<const ShowSource> show, SlideSurface* surface,
                               QObject* parent)
    : QObject(parent), m_show(std::move(show)), m_surface(surface),
      m_order(m_show->pictures.size(), m_show->random), m_rng(std::random_device{}()) {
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

bool ShowController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && m_shownIndex >= 0)
        m_resizeSettle.start();
    return QObject::eventFilter(watched, event);
}

void ShowController::refreshIfResized() {
    if (m_stopped || m_shownIndex < 0)
        return;
    if (!m_refreshWanted && framePixels() == m_shownPixels)
        return;
    if (m_loadingIndex >= 0 || m_transitioning) {
        m_refreshWanted = true; // tried again when that is over
        return;
    }
    m_refreshWanted = false;
    m_refreshing = true;
    m_loadingIndex = m_shownIndex;
    m_shownPixels = framePixels();
    emit loadRequested(++m_token, m_show->pictures.at(m_shownIndex), m_shownPixels);
}

ShowController::~ShowController() {
    m_thread.quit();
    m_thread.wait();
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
    if (m_show->pictures.isEmpty()) {
        m_surface->showFrame(messageFrame(framePixels(), m_show->background,
                                          QStringLiteral("This screensaver holds no pictures."),
                                          m_surface->window()->devicePixelRatio()));
        return;
    }
    requestNext();
}

void ShowController::stop() {
    m_stopped = true;
    m_hold.stop();
    m_pending = {};
    ++m_token;
}

void ShowController::requestNext() {
    if (m_stopped || m_loadingIndex >= 0)
        return;
    const int next = m_order.next();
    // With one picture left there is nothing to change to.
    if (next < 0 || next == m_shownIndex)
        return;
    m_loadingIndex = next;
    emit loadRequested(++m_token, m_show->pictures.at(next), framePixels());
}

void ShowController::onLoaded(int token, const QImage& frame) {
    if (token != m_token || m_stopped)
        return;
    const int index = m_loadingIndex;
    m_loadingIndex = -1;
    if (m_refreshing) {
        m_refreshing = false;
        if (m_transitioning) {
            // A new picture is already on its way in; redo it afterwards.
            m_refreshWanted = true;
            return;
        }
        m_surface->showFrame(frame);
        if (m_pending.isNull())
            requestNext();
        return;
    }
    if (m_shownIndex < 0) {
        m_shownIndex = index;
        m_shownPixels = frame.size();
        m_surface->showFrame(frame);
        m_hold.start(m_show->showSeconds * 1000);
        requestNext();
        return;
    }
    m_pending = frame;
    m_pendingIndex = index;
    if (m_holdElapsed)
        beginTransition();
    else if (m_refreshWanted)
        refreshIfResized();
}

void ShowController::onFailed(int token, const QString& message) {
    if (token != m_token || m_stopped)
        return;
    std::fprintf(stderr, "Skipping a picture: %s\n", qPrintable(message));
    const int index = m_loadingIndex;
    m_loadingIndex = -1;
    if (m_refreshing) {
        // It was shown a moment ago; keep what is on screen.
        m_refreshing = false;
        if (m_pending.isNull())
            requestNext();
        return;
    }
    if (!m_order.remove(index) && m_shownIndex < 0) {
        m_surface->showFrame(
            messageFrame(framePixels(), m_show->background,
                         QStringLiteral("None of the pictures in this screensaver can be shown."),
                         m_surface->window()->devicePixelRatio()));
        return;
    }
    requestNext();
}

void ShowController::onHoldElapsed() {
    m_holdElapsed = true;
    if (!m_pending.isNull())
        beginTransition();
}

void ShowController::beginTransition() {
    m_holdElapsed = false;
    const int effect = effectForTransition(m_show->transition, m_rng);
    const int ms = effect < 0 ? 0 : transitionMilliseconds(m_show->showSeconds);
    QImage next = std::move(m_pending);
    m_pending = {};
    m_shownIndex = m_pendingIndex;
    m_pendingIndex = -1;
    m_shownPixels = next.size();
    m_transitioning = true;
    m_surface->startTransition(next, effect, ms);
}

void ShowController::onTransitionDone() {
    m_transitioning = false;
    if (m_stopped)
        return;
    // The picture stays ShowSpeed seconds in all, the transition included.
    const int ms = effectForTransition(m_show->transition, m_rng) < 0
                       ? 0
                       : transitionMilliseconds(m_show->showSeconds);
    m_hold.start(std::max(0, m_show->showSeconds * 1000 - ms));
    if (m_refreshWanted || framePixels() != m_shownPixels)
        refreshIfResized();
    else
        requestNext();
}

} // namespace parvell::engine
