/*
 * Runs an Xvfb process and holds one xcb connection to it. The constructor starts the server,
 * learns its display number through a pipe and then connects; a failure on the way leaves
 * m_connection null and a reason in m_failure. Grabs and windows go over that connection, while
 * xdotool runs as a process of its own that finds the server through DISPLAY. createWindow and
 * destroyWindow use the connection unchecked, so ok() must hold before they are called.
 */
#include "support/PrivateDisplay.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace parvell::test {

namespace {

// execv does not search PATH, so the full path is worked out here, before the fork. Empty entries
// are skipped: "/a::/b" tries /a, passes over the empty piece at 3 and goes on with /b.
std::string findInPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t from = 0;
    while (from <= dirs.size()) {
        const size_t to = std::min(dirs.find(':', from), dirs.size());
        const std::string candidate = dirs.substr(from, to - from) + "/" + program;
        if (to > from && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        from = to + 1;
    }
    return {};
}

QString logText(int fd) {
    if (fd < 0)
        return {};
    QByteArray text;
    char buffer[4096];
    // The server writes through a duplicate of this descriptor, and duplicates share one offset,
    // so reading has to start with a rewind.
    lseek(fd, 0, SEEK_SET);
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 && text.size() < 16384)
        text.append(buffer, n);
    return QString::fromLocal8Bit(text).trimmed();
}

} // namespace

PrivateDisplay::PrivateDisplay() {
    if (!startServer())
        return;
    xcb_connection_t* c = xcb_connect(m_name.toLatin1().constData(), nullptr);
    // xcb_connect hands back an object even when it fails, and that object must still be
    // disconnected. m_connection is set only after this check, which is what ok() relies on.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        m_failure = QStringLiteral("cannot connect to the X server %1").arg(m_name);
        return;
    }
    m_connection = c;
}

// Started with fork and exec rather than QProcess: the test main makes the
// display before the application object, and the server must die with the
// test even when the test is killed.
bool PrivateDisplay::startServer() {
    const std::string xvfb = findInPath("Xvfb");
    if (xvfb.empty()) {
        m_failure = QStringLiteral("Xvfb is not installed");
        return false;
    }
    int ready[2];
    // Close-on-exec keeps both ends out of other programs the test starts.
    if (pipe2(ready, O_CLOEXEC) != 0) {
        m_failure = QStringLiteral("cannot make a pipe: %1").arg(strerror(errno));
        return false;
    }
    // The server's own words go to a file of this test, to be shown when it
    // does not come up.
    const QByteArray tmp = qgetenv("TMPDIR").isEmpty() ? QByteArray("/tmp") : qgetenv("TMPDIR");
    QByteArray logName = tmp + "/xvfb-XXXXXX";
    const int log = mkostemp(logName.data(), O_CLOEXEC);
    // The file lives on without a name while a descriptor is open, so nothing is left to clean up.
    // Without a log the server's words go to /dev/null.
    if (log >= 0)
        unlink(logName.constData());
    // With -displayfd 3 the server picks a free display and writes its number to descriptor 3.
    // With -noreset it does not reset when its last client leaves.
    const char* const argv[] = {xvfb.c_str(), "-displayfd", "3",          "-screen", "0",
                                "1920x1080x24", "+extension", "GLX",     "-nolisten",
                                "tcp",          "-noreset",   nullptr};
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        m_failure = QStringLiteral("cannot start Xvfb: %1").arg(strerror(errno));
        close(ready[0]);
        close(ready[1]);
        if (log >= 0)
            close(log);
        return false;
    }
    if (child == 0) {
        // Only calls that are safe between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the test died before prctl took effect, no signal would come; a changed parent id
        // shows that case.
        if (getppid() != parent)
            _exit(127);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(log >= 0 ? log : devNull, 2);
        dup2(ready[1], 3);
        // This has to follow the dup2 calls, whose sources may lie at 4 or above.
        close_range(4, ~0u, 0);
        execv(argv[0], const_cast<char* const*>(argv));
        // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
        // from the test process.
        _exit(127);
    }
    // Stored before anything below can fail, so the destructor ends and reaps the server even
    // then.
    m_server = child;
    // While this process held a write end, read would not report the end of the pipe when the
    // server dies.
    close(ready[1]);

    // The number arrives once the server accepts clients. A loaded machine
    // can take many seconds to get there.
    QByteArray number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    // Reads until the newline because the number may come in pieces: "4" followed by "2\n" is
    // display 42, not 4. The short poll lets the deadline be checked about five times a second.
    while (!number.contains('\n') && std::chrono::steady_clock::now() < deadline) {
        pollfd p = {ready[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        char buffer[32];
        const ssize_t n = read(ready[0], buffer, sizeof buffer);
        if (n <= 0)
            break; // the server closed its end: it has ended
        number.append(buffer, n);
    }
    close(ready[0]);
    bool isNumber = false;
    const int display = number.trimmed().toInt(&isNumber);
    if (!number.contains('\n') || !isNumber) {
        m_failure = QStringLiteral("Xvfb did not come up: %1").arg(logText(log));
        if (log >= 0)
            close(log);
        return false;
    }
    if (log >= 0)
        close(log);
    m_name = QStringLiteral(":%1").arg(display);
    return true;
}

PrivateDisplay::~PrivateDisplay() {
    if (m_connection)
        xcb_disconnect(m_connection);
    if (m_server > 0) {
        const pid_t pid = pid_t(m_server);
        kill(pid, SIGTERM);
        // Xvfb ends within moments of SIGTERM; a server that does not is
        // killed rather than left to another test.
        for (int i = 0; i < 100; ++i) {
            // WNOHANG gives 0 while the server still runs. A hundred tries 50 ms apart allow it
            // about five seconds.
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                return;
            usleep(50000);
        }
        kill(pid, SIGKILL);
        // SIGKILL cannot be caught or ignored, so this wait may block; it also keeps a zombie from
        // staying behind.
        waitpid(pid, nullptr, 0);
    }
}

QProcessEnvironment PrivateDisplay::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_name);
    // An inherited platform choice could steer a Qt program away from X, and XAUTHORITY would
    // point to the surrounding session's credentials.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("XAUTHORITY"));
    return env;
}

// The screen belongs to the connection's setup data: it must not be freed and is gone after
// xcb_disconnect.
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
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(area.x()),
                      int16_t(area.y()), uint16_t(w), uint16_t(h), ~0u),
        nullptr);
    // The server refuses an area that reaches beyond the screen; the reply is then null and so is
    // the image.
    if (!reply)
        return {};
    // Depth 24 comes as 32-bit little-endian pixels, which is Qt's RGB32.
    QImage image(xcb_get_image_data(reply), w, h, w * 4, QImage::Format_RGB32);
    // The first image only wraps the reply's memory, so a deep copy is needed before the reply is
    // freed.
    QImage copy = image.copy();
    std::free(reply);
    return copy;
}

quint32 PrivateDisplay::createWindow(const QRect& geometry) {
    xcb_screen_t* screen = firstScreen(m_connection);
    const xcb_window_t id = xcb_generate_id(m_connection);
    // The server itself paints this background, so the window turns white without any drawing by
    // the test.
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
    // The same round trip as in createWindow: once the reply is here, the server has handled the
    // request before it.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

QByteArray PrivateDisplay::xdotool(const QStringList& args) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(QStringLiteral("xdotool"), args);
    // Waits five seconds at most. If xdotool cannot be started, the result is simply empty.
    p.waitForFinished(5000);
    return p.readAllStandardOutput();
}

static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    // The 0 asks the server to create the atom if it does not exist yet.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

bool PrivateDisplay::closeWindowNamed(const QString& title) {
    bool ok = false;
    // The search prints one window id per line and the first is taken. No match leaves an empty
    // text, which fails to parse and clears ok.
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
    xcb_send_event(m_connection, 0, id, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    // Nothing here waits for a reply, so the buffered event must be pushed out. True means that
    // the request was sent, not that the window has closed.
    xcb_flush(m_connection);
    return true;
}

} // namespace parvell::test
