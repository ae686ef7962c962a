/*
 * Keeps a child window fitted to a foreign X11 window by polling the server. open() comes first,
 * as it settles which window id is used; embed() then reparents the child and starts the timer.
 * Each tick runs follow(), which resizes the child or, when the size query fails, ends the
 * program.
 */
#include "EmbedHost.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace parvell::engine {

namespace {

xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

EmbedHost::EmbedHost(quint64 windowId, QObject* parent) : QObject(parent), m_id(windowId) {
    m_poll.setInterval(250);
    connect(&m_poll, &QTimer::timeout, this, &EmbedHost::follow);
}

EmbedHost::~EmbedHost() {
    // Deleting a QWindow deletes its children too, so an embedded child with another owner must be
    // destroyed before this.
    delete m_foreign;
}

bool EmbedHost::query(QSize* size) const {
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_drawable_t(m_id)), nullptr);
    if (!reply)
        return false;
    *size = QSize(reply->width, reply->height);
    std::free(reply);
    return true;
}

bool EmbedHost::open(QString* error) {
    xcb_connection_t* c = connection();
    if (!c) {
        *error = QStringLiteral("drawing into another window needs an X11 display");
        return false;
    }
    // Stored back, so that query() and embed() work with a real id and not 0.
    if (m_id == 0)
        m_id = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (!query(&m_size)) {
        *error = QStringLiteral("there is no window 0x%1").arg(m_id, 0, 16);
        return false;
    }
    return true;
}

void EmbedHost::embed(QWindow* child) {
    m_child = child;
    m_foreign = QWindow::fromWinId(WId(m_id));
    child->setParent(m_foreign);
    // Sizes the child at once instead of at the first tick, 250 ms later.
    follow();
    m_poll.start();
}

void EmbedHost::follow() {
    QSize size;
    if (!query(&size)) {
        // The window we draw into went away: so does the show.
        QCoreApplication::exit(0);
        return;
    }
    const qreal ratio = m_child->devicePixelRatio();
    // The server reports device pixels while Qt places windows in logical ones: 1920x1080 at ratio
    // 2 becomes 960x540.
    const QSize logical = (QSizeF(size) / ratio).toSize();
    if (m_child->geometry() != QRect(QPoint(0, 0), logical))
        m_child->setGeometry(QRect(QPoint(0, 0), logical));
    m_size = size;
}

} // namespace parvell::engine
