/*
 * Starts an Xvfb server, learns its display number from its output and keeps one xcb connection to
 * it for grabbing pixels, making windows and sending events. m_connection is set last in the
 * constructor, so it is non-null only when every step before it worked. Other programs, xdotool
 * among them, reach the same server through environment(), which carries the display name. The
 * destructor closes the connection before it stops the server.
 */
#include "PrivateDisplay.h"

#include <QDeadlineTimer>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace parvell::test {

PrivateDisplay::PrivateDisplay() {
    // Xvfb picks a free display number itself and writes it to fd 1.
    m_server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1920x1080x24",
                                            "+extension", "GLX", "-nolisten", "tcp", "-noreset"});
    if (!m_server.waitForStarted(5000))
        return;
    QDeadlineTimer deadline(10000);
    QByteArray out;
    // Short waits let the loop notice both the deadline and a server that has died. The newline
    // marks the number as complete: without it, "4" could be the first half of "42".
    while (!deadline.hasExpired() && !out.contains('\n')) {
        m_server.waitForReadyRead(100);
        out += m_server.readAllStandardOutput();
        if (m_server.state() != QProcess::Running)
            return;
    }
    bool number = false;
    const int display = out.trimmed().toInt(&number);
    if (!number)
        return;
    m_name = QStringLiteral(":%1").arg(display);
    xcb_connection_t* c = xcb_connect(m_name.toLatin1().constData(), nullptr);
    // xcb_connect() returns an object even when it fails, and that object has to be disconnected
    // too.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    m_connection = c;
}

PrivateDisplay::~PrivateDisplay() {
    if (m_connection)
        xcb_disconnect(m_connection);
    if (m_server.state() == QProcess::Running) {
        m_server.terminate();
        // Gives the server three seconds to end by itself, then kills it and waits again, so that
        // QProcess is not destroyed with a running child.
        if (!m_server.waitForFinished(3000)) {
            m_server.kill();
            m_server.waitForFinished(3000);
        }
    }
}

QProcessEnvironment PrivateDisplay::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_name);
    // A platform or authority file inherited from the caller's session would apply to that
    // session's display, not to this one.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("XAUTHORITY"));
    return env;
}

// The result points into the connection's own setup data: it must not be freed and ends with the
// connection.
static xcb_screen_t* firstScreen(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

QImage PrivateDisplay::grab() const {
    if (!m_connection)
        return {};
    xcb_screen_t* screen = firstScreen(m_connection);
    return grab(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
}

QImage PrivateDisplay::grab(const QRect& area) const {
    if (!m_connection)
        return {};
    xcb_screen_t* screen = firstScreen(m_connection);
    const int w = area.width(), h = area.height();
    // The area must lie within the screen. Otherwise the server answers with an error, the reply
    // is null and the caller gets a null image.
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(area.x()),
                      int16_t(area.y()), uint16_t(w), uint16_t(h), ~0u),
        nullptr);
    if (!reply)
        return {};
    // Depth 24 comes as 32-bit little-endian pixels, which is Qt's RGB32.
    QImage image(xcb_get_image_data(reply), w, h, w * 4, QImage::Format_RGB32);
    // The first image only borrows the reply's memory, so the pixels are copied before the reply
    // is freed.
    QImage copy = image.copy();
    std::free(reply);
    return copy;
}

// Needs a working connection, so check ok() first; the same holds for destroyWindow().
quint32 PrivateDisplay::createWindow(const QRect& geometry) {
    xcb_screen_t* screen = firstScreen(m_connection);
    const xcb_window_t id = xcb_generate_id(m_connection);
    const uint32_t values[] = {screen->white_pixel};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, id, screen->root, int16_t(geometry.x()),
                      int16_t(geometry.y()), uint16_t(geometry.width()),
                      uint16_t(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(m_connection, id);
    // A round trip, so the window is there before anyone looks.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return id;
}

void PrivateDisplay::destroyWindow(quint32 id) {
    xcb_destroy_window(m_connection, id);
    // The server handles a connection's requests in order, so this reply means that the destroy
    // request has been processed.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

// Blocks for up to five seconds. If xdotool cannot start, the result is empty, which
// closeWindowNamed() takes as no match.
QByteArray PrivateDisplay::xdotool(const QStringList& args) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(5000);
    return p.readAllStandardOutput();
}

// Creates the atom if the server does not know it yet; XCB_ATOM_NONE means the request failed.
static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

bool PrivateDisplay::closeWindowNamed(const QString& title) {
    bool ok = false;
    // xdotool prints one decimal id per line and the first match is taken. Empty output does not
    // parse as a number and leaves ok false.
    const quint32 id =
        xdotool({"search", "--name", title}).trimmed().split('\n').value(0).toUInt(&ok);
    if (!ok || !m_connection)
        return false;
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = atom(m_connection, "WM_PROTOCOLS");
    event.data.data32[0] = atom(m_connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the event goes to the client that created the window.
    xcb_send_event(m_connection, 0, id, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    // No reply is awaited here, so the request must be pushed out by hand. True means the request
    // was sent, not that the window has closed.
    xcb_flush(m_connection);
    return true;
}

} // namespace parvell::test
