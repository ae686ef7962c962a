#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>

#include <memory>

struct xcb_connection_t;

namespace parvell::test {

// An X server of this test's own (Xvfb at 1920x1080 with GLX), so that
// tests running side by side never see each other's windows on screen,
// focus or pointer. Xvfb picks a free display number itself; the server
// ends with this object, and also when the test process dies, so a crashed
// test leaves no server behind. It can be made before any Qt object exists.
class PrivateDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool ok() const { return m_connection != nullptr; }
    QString name() const { return m_name; } // such as ":42"
    // Why the server is not there, when it is not.
    QString failure() const { return m_failure; }

    // The environment for a program that is to use this display.
    QProcessEnvironment environment() const;

    // The whole screen as the X server holds it.
    QImage grab() const;
    // A part of it: quick enough to follow what changes frame by frame.
    QImage grab(const QRect& area) const;

    // A plain white window at `geometry`, mapped; its id.
    quint32 createWindow(const QRect& geometry);
    void destroyWindow(quint32 id);

    // Asks the window with this title to close, as a window manager does
    // when its close box is clicked. False when there is no such window.
    bool closeWindowNamed(const QString& title);

    // Runs xdotool on this display; what it printed.
    QByteArray xdotool(const QStringList& args) const;

private:
    bool startServer();

    long m_server = 0; // the process id of Xvfb
    QString m_name;
    QString m_failure;
    xcb_connection_t* m_connection = nullptr;
};

} // namespace parvell::test
