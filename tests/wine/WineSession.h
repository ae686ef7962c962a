#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

struct xcb_connection_t;

namespace parvell::test {

class PrivateDisplay;

// Wine for this test program: an X server of its own (1920x1080), a Wine
// prefix made once in a fresh folder of the sandbox, and a wineserver kept
// running between the tests. Made by the first test that asks, ended when
// the program ends.
class WineSession {
public:
    // The session, made on first use; null, with *why set, when Wine or
    // the Windows engine is missing (the tests then skip) or the prefix
    // cannot be made.
    static WineSession* get(QString* why);
    static void end();

    ~WineSession();

    // Runs `program` (a Windows executable) under Wine with `args`; with
    // `traceFile`, the engine appends its trace there. `more` is added to
    // the environment.
    void start(QProcess& process, const QString& program, const QStringList& args,
               const QString& traceFile = {},
               const QProcessEnvironment& more = QProcessEnvironment()) const;

    QImage grab() const;
    // The colour of one pixel of the screen: quick enough to sample
    // frames that stay on screen for a few milliseconds.
    QColor pixel(int x, int y) const;
    QByteArray xdotool(const QStringList& args) const;
    // The X id of the first window with this title; 0 when there is none.
    quint32 windowNamed(const QString& title) const;
    // Asks the first window with this title to close, as its close box
    // does; false when there is none.
    bool closeWindowNamed(const QString& title) const;

private:
    WineSession() = default;
    bool make(QString* why);
    QProcessEnvironment environment() const;

    std::unique_ptr<PrivateDisplay> m_display;
    xcb_connection_t* m_peek = nullptr; // for pixel()
    QString m_prefix;
};

// The engine built beside the tests, and the little preview parent.
QString windowsEngineFile();
QString previewParentFile();

// What the engine has written to its trace so far.
QByteArray readTrace(const QString& traceFile);

// Waits until the trace holds `needle` (true) or the process ends or the
// deadline passes (false, saying so on stderr with the trace).
bool waitForTrace(const QString& traceFile, const QByteArray& needle, QProcess* process,
                  int timeoutMs = 60000);

// Waits for the process to end; false when it does not within the time.
bool waitForExit(QProcess& process, int timeoutMs = 30000);

// The status a finished engine ended with, -1 when it crashed. Wine kills a
// process with SIGKILL when it has not gone soon after it asked to exit,
// and on a loaded machine the OpenGL driver's own teardown can take longer
// than that; the engine has then said in its trace how it ended, and that
// is its status.
int engineExitCode(const QProcess& process, const QString& traceFile);

} // namespace parvell::test
