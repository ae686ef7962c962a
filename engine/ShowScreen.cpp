/*
 * Runs one show from Qt's event loop. Each event, be it a timer, a decoded picture, a resize or a
 * painted frame, is handed to m_show with the time from m_clock, and follow() then turns what
 * m_show wants next into a frame request or a timer. Pictures are decoded in m_thread: requests
 * and results cross between the threads as queued signals, so m_show is only touched from this
 * object's own thread.
 */
#include "ShowScreen.h"

#include "CanvasWindow.h"
#include "QtSlide.h"
#include "SlideWorker.h"
#include "TextFrame.h"

#include <showcore/EngineTexts.h>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace parvell::engine {

ShowScreen::ShowScreen(std::shared_ptr<const show::ShowSource> source, CanvasWindow* canvas,
                       quint32 seed, int screen, QObject* parent)
    : QObject(parent), m_source(std::move(source)) {
    m_clock.start();
    m_loader = new SlideWorker(m_source);
    m_loader->moveToThread(&m_thread);
    // The worker has no parent, since Qt cannot move an object with a parent to another thread;
    // this connection is what deletes it.
    connect(&m_thread, &QThread::finished, m_loader, &QObject::deleteLater);
    connect(this, &ShowScreen::loadRequested, m_loader, &SlideWorker::load);
    connect(m_loader, &SlideWorker::loaded, this, &ShowScreen::onLoaded);
    connect(m_loader, &SlideWorker::failed, this, &ShowScreen::onFailed);
    m_thread.start(QThread::LowPriority);

    // A coarse timer may fire a little early, which would only mean
    // another wait for the rest.
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, [this] {
        m_show->tick(now());
        follow();
    });
    // Frames are timed to the millisecond, or they would not come evenly.
    m_frameDue.setSingleShot(true);
    m_frameDue.setTimerType(Qt::PreciseTimer);
    connect(&m_frameDue, &QTimer::timeout, this, &ShowScreen::follow);

    show::ScreenShow::Hooks hooks;
    hooks.load = [this](const show::LoadRequest& r) {
        emit loadRequested(r.token, r.picture, QSize(r.size.width, r.size.height));
    };
    // A message can be made before a canvas is attached; the pixel ratio is then taken as 1.
    hooks.message = [this](const char* text, show::FrameSize size) {
        const qreal ratio = m_canvas ? m_canvas->window()->devicePixelRatio() : 1.0;
        return slideOf(textFrame(QString::fromUtf8(text), QSize(size.width, size.height),
                                 qtColor(m_source->options.backgroundArgb()), ratio));
    };
    m_show = std::make_unique<show::ScreenShow>(m_source->options, m_source->pictureCount(), seed,
                                                screen, show::FrameSize{}, std::move(hooks));
    if (canvas)
        attach(canvas);
}

// A decode already running is waited for, because quit() only takes effect once the worker is back
// in its event loop, and a QThread must not be destroyed while it runs.
ShowScreen::~ShowScreen() {
    m_show->detach();
    m_thread.quit();
    m_thread.wait();
}

void ShowScreen::attach(CanvasWindow* canvas) {
    m_canvas = canvas;
    m_canvas->drawFrame = [this] { onFrame(); };
    m_canvas->window()->installEventFilter(this);
    QScreen* screen = m_canvas->window()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    m_show->setRefreshRate(screen ? screen->refreshRate() : 0);
    m_show->attach(*m_canvas, now());
    follow();
}

// Without a usable canvas size it falls back step by step to the screen and then to 640x480, so
// the result is never empty. A screen of 1280x720 at ratio 1.5 gives 1920x1080.
QSize ShowScreen::framePixels() const {
    if (!m_canvas)
        return m_startPixels.isEmpty() ? QSize(640, 480) : m_startPixels;
    QSize pixels = m_canvas->framePixels();
    if (pixels.isEmpty()) {
        // Not laid out yet: the screen it is going to fill.
        QScreen* screen = m_canvas->window()->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            pixels = (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize();
    }
    return pixels.isEmpty() ? QSize(640, 480) : pixels;
}

// With a canvas attached `pixels` has no effect, as framePixels() then asks the canvas. The size
// is set before the show starts so that the first request already carries it.
void ShowScreen::start(QSize pixels) {
    m_startPixels = pixels;
    const QSize size = framePixels();
    m_show->setFrameSize({size.width(), size.height()}, now());
    m_show->start(now());
    follow();
}

bool ShowScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        const QSize size = framePixels();
        m_show->setFrameSize({size.width(), size.height()}, now());
        follow();
    }
    return QObject::eventFilter(watched, event);
}

void ShowScreen::stopWithMessage(const QString& text) {
    m_show->stopWithMessage(text.toUtf8().constData(), now());
    follow();
}

void ShowScreen::onFrame() {
    m_show->drawFrame(now());
    follow();
}

// Without a canvas no frame is asked for, but the wake timer still runs.
void ShowScreen::follow() {
    const auto due = m_canvas ? m_show->nextFrameAt() : std::nullopt;
    if (!due) {
        m_frameDue.stop();
    } else if (const qint64 wait = *due - now(); wait > 0) {
        // A longer wait is taken in steps of at most a second: a frame due in 2500 ms is looked at
        // again after 1000 and 2000 ms.
        m_frameDue.start(int(std::min<qint64>(wait, 1000)));
    } else {
        m_frameDue.stop();
        m_canvas->requestFrame();
    }
    // A time already past gives 0, which fires on the next turn of the event loop; the cap of one
    // day keeps the value within an int.
    if (const auto at = m_show->wakeAt())
        m_wake.start(int(std::clamp<qint64>(*at - now(), 0, 24 * 3600 * 1000)));
    else
        m_wake.stop();
}

void ShowScreen::onLoaded(int token, const show::Slide& slide) {
    m_show->pictureReady(token, &slide, now());
    follow();
}

// A failure whose token is no longer current is dropped before anything is printed; otherwise the
// null slide tells the show that this picture will not come.
void ShowScreen::onFailed(int token, const QString& message) {
    if (!m_show->isCurrent(token))
        return;
    std::fprintf(stderr, "%s\n",
                 show::skippingPictureText(message.toLocal8Bit().toStdString()).c_str());
    m_show->pictureReady(token, nullptr, now());
    follow();
}

} // namespace parvell::engine
