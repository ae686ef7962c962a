/*
 * Runs Windows programs under Wine on a private X display, with one session shared by the whole
 * test program. The first get() builds the session through make(), later calls return the same
 * one, and a GoogleTest environment ends it after the last test. start() launches a program with
 * the session's environment and, if asked, a trace file. The free functions then follow that run
 * from outside: waitForTrace() polls the trace, and engineExitCode() falls back on it when the
 * process was killed.
 */
#include "WineSession.h"

#include "support/PrivateDisplay.h"
#include "support/Sandbox.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <xcb/xcb.h>

namespace parvell::test {

namespace {

// A static inside the function is constructed on first use, so it does not depend on the order in
// which globals are initialised.
std::unique_ptr<WineSession>& session() {
    static std::unique_ptr<WineSession> s;
    return s;
}

// The environment variable wins over the path compiled in under the same name; an empty value
// counts as unset.
QString binDir() {
    const QString dir = qEnvironmentVariable("PARVELL_BIN_DIR");
    return dir.isEmpty() ? QStringLiteral(PARVELL_BIN_DIR) : dir;
}

// Ends the session when the program ends, after the last test.
class SessionEnd : public ::testing::Environment {
public:
    void TearDown() override { WineSession::end(); }
};
// Registered before main() runs. GoogleTest takes ownership of the object, so nothing here deletes
// it.
[[maybe_unused]] ::testing::Environment* const g_end =
    ::testing::AddGlobalTestEnvironment(new SessionEnd);

} // namespace

QString windowsEngineFile() {
    return binDir() + QStringLiteral("/stub-windows.exe");
}

QString previewParentFile() {
    return binDir() + QStringLiteral("/wine-preview-parent.exe");
}

WineSession* WineSession::get(QString* why) {
    static QString failure;
    if (session()) {
        return session().get();
    }
    // A failure is kept for the rest of the program, so later tests get the same reason at once
    // and do not sit through another wait of up to four minutes.
    if (!failure.isEmpty()) {
        *why = failure;
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it. The session is published
    // only after make() succeeds; a half-made one is destroyed here, which the destructor allows
    // for.
    std::unique_ptr<WineSession> s(new WineSession);
    if (!s->make(&failure)) {
        *why = failure;
        return nullptr;
    }
    session() = std::move(s);
    return session().get();
}

void WineSession::end() {
    session().reset();
}

// Needs m_display, and m_prefix must already be set for Wine to use the right folder, so make()
// fills in both before its first call.
QProcessEnvironment WineSession::environment() const {
    QProcessEnvironment env = m_display->environment();
    env.insert(QStringLiteral("WINEPREFIX"), m_prefix);
    env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // No prompts to install Mono or Gecko: nothing here needs them.
    env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    // A run is traced only when start() is given a trace file or its `more` names one.
    env.remove(QStringLiteral("PARVELL_ENGINE_TRACE"));
    return env;
}

bool WineSession::make(QString* why) {
    if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty()) {
        *why = QStringLiteral("wine is not installed");
        return false;
    }
    if (!QFileInfo::exists(windowsEngineFile())) {
        *why = QStringLiteral("stub-windows.exe was not built (no mingw-w64?)");
        return false;
    }
    m_display = std::make_unique<PrivateDisplay>();
    if (!m_display->ok()) {
        *why = QStringLiteral("no private X server (Xvfb) could be started");
        return false;
    }
    // xcb_connect() returns an object even when it fails, and that too must be disconnected.
    // Failure here does not fail the session: m_peek goes back to null and pixel() returns an
    // invalid colour.
    m_peek = xcb_connect(m_display->name().toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(m_peek)) {
        xcb_disconnect(m_peek);
        m_peek = nullptr;
    }
    // From here on the destructor takes it that Wine processes may exist and stops the prefix's
    // server.
    m_prefix = freshDir(QStringLiteral("wineprefix"));
    // Making a prefix takes a while on a busy machine: wait generously.
    QProcess boot;
    boot.setProcessEnvironment(environment());
    boot.start(QStringLiteral("wineboot"), {QStringLiteral("-i")});
    if (!boot.waitForFinished(240000)) {
        boot.kill();
        boot.waitForFinished(5000);
        *why = QStringLiteral("wineboot did not finish within four minutes");
        return false;
    }
    // A persistent wineserver saves every test starting one.
    QProcess server;
    server.setProcessEnvironment(environment());
    server.start(QStringLiteral("wineserver"), {QStringLiteral("-p")});
    // The outcome is not checked, since the persistent server only saves time.
    server.waitForFinished(30000);
    return true;
}

// Members are destroyed after this body, so the display is still there while wineserver ends the
// Wine processes that use it.
WineSession::~WineSession() {
    if (m_peek)
        xcb_disconnect(m_peek);
    // A session that never made its prefix has no Wine processes to end.
    if (!m_display || m_prefix.isEmpty())
        return;
    // Ends every Wine process of this prefix, and its server.
    QProcess kill;
    kill.setProcessEnvironment(environment());
    kill.start(QStringLiteral("wineserver"), {QStringLiteral("-k")});
    kill.waitForFinished(30000);
}

void WineSession::start(QProcess& process, const QString& program, const QStringList& args,
                        const QString& traceFile, const QProcessEnvironment& more) const {
    // Later entries win: `more` overrides the session's values, and a given `traceFile` overrides
    // both.
    QProcessEnvironment env = environment();
    env.insert(more);
    if (!traceFile.isEmpty())
        env.insert(QStringLiteral("PARVELL_ENGINE_TRACE"), traceFile);
    process.setProcessEnvironment(env);
    // With both channels merged, the process output that waitForTrace() prints on failure includes
    // Wine's error messages.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("wine"), QStringList{program} + args);
    process.waitForStarted(10000);
}

QImage WineSession::grab() const {
    return m_display->grab();
}

QColor WineSession::pixel(int x, int y) const {
    if (!m_peek)
        return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_peek)).data->root;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        m_peek,
        xcb_get_image(m_peek, XCB_IMAGE_FORMAT_Z_PIXMAP, root, qint16(x), qint16(y), 1, 1, ~0u),
        nullptr);
    // There is no reply when the request fails, for instance for a point outside the screen; the
    // caller then gets an invalid colour.
    if (!reply)
        return {};
    QColor color;
    // Depth 24 comes as a 32-bit little-endian pixel: blue, green, red.
    if (xcb_get_image_data_length(reply) >= 4) {
        const std::uint8_t* p = xcb_get_image_data(reply);
        color = QColor(p[2], p[1], p[0]);
    }
    // xcb replies are allocated with malloc, so they are released with free, and only after the
    // pixel has been copied out.
    std::free(reply);
    return color;
}

QByteArray WineSession::xdotool(const QStringList& args) const {
    return m_display->xdotool(args);
}

quint32 WineSession::windowNamed(const QString& title) const {
    const QByteArray out = xdotool({QStringLiteral("search"), QStringLiteral("--name"), title});
    // xdotool prints one id per line, so "4194305\n4194310\n" gives 4194305. Empty output leaves
    // an empty first item, which toUInt() turns into 0.
    return out.trimmed().split('\n').value(0).toUInt();
}

bool WineSession::closeWindowNamed(const QString& title) const {
    return m_display->closeWindowNamed(title);
}

// A file that cannot be opened reads as empty, so waitForTrace() can start polling before the
// engine has created it.
QByteArray readTrace(const QString& traceFile) {
    QFile file(traceFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool waitForTrace(const QString& traceFile, const QByteArray& needle, QProcess* process,
                  int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (readTrace(traceFile).contains(needle))
            return true;
        if (process && process->state() != QProcess::Running)
            break;
        QThread::msleep(50);
    }
    // One last look, because the text may have been written between the last read and the end of
    // the loop.
    if (readTrace(traceFile).contains(needle))
        return true;
    std::fprintf(stderr, "no \"%s\" in the engine's trace; it says:\n%s\n", needle.constData(),
                 readTrace(traceFile).constData());
    if (process)
        std::fprintf(stderr, "Wine says:\n%s\n", process->readAll().constData());
    return false;
}

int engineExitCode(const QProcess& process, const QString& traceFile) {
    if (process.state() != QProcess::NotRunning)
        return -1;
    if (process.exitStatus() == QProcess::NormalExit)
        return process.exitCode();
    // For a process that did not exit normally, exitCode() is taken as the number of the signal
    // that ended it. Only SIGKILL leads to the trace; other signals count as a crash.
    if (process.exitCode() != SIGKILL)
        return -1;
    // Multiline mode lets ^ and $ match at each line of the trace: "exit 3 after 120 ms" gives 3.
    // The first such line counts, so each run needs a trace file of its own.
    static const QRegularExpression said(QStringLiteral("^exit (\\d+) after \\d+ ms$"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = said.match(QString::fromUtf8(readTrace(traceFile)));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool waitForExit(QProcess& process, int timeoutMs) {
    // waitForFinished() returns false for a process that has already ended, so that case is
    // answered first.
    if (process.state() == QProcess::NotRunning)
        return true;
    return process.waitForFinished(timeoutMs);
}

} // namespace parvell::test
