#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace parvell::engine {

// How the engine was asked to run, from its command line and environment.
struct EngineArgs {
    enum class Mode {
        About,      // no argument or /c: a small window saying what this is
        FullScreen, // /s or -s: the screensaver itself
        Embedded,   // /p ID, -window-id ID, -root, $XSCREENSAVER_WINDOW
        Window,     // --window: an ordinary window for trying a show
        Invalid,    // an argument we do not understand; `error` says which
    };
    Mode mode = Mode::About;
    // The window to draw into in Embedded mode; 0 with `root` set means the
    // screen's root window.
    quint64 windowId = 0;
    bool root = false;
    QString error;
};

// Reads the arguments (without the program name). `xscreensaverWindow` is
// the value of $XSCREENSAVER_WINDOW, empty when unset; an explicit mode
// argument other than -root wins over it.
EngineArgs parseEngineArgs(const QStringList& args, const QByteArray& xscreensaverWindow = {});

// A window id as X tools write it: decimal or 0x-prefixed hexadecimal.
// Returns false for anything else, zero included.
bool parseWindowId(const QString& text, quint64* id);

// The text of the About window: what this is and how to run it.
QString usageText();

} // namespace parvell::engine
