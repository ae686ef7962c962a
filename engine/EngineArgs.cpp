#include "EngineArgs.h"

namespace parvell::engine {

bool parseWindowId(const QString& text, quint64* id) {
    const QString t = text.trimmed();
    bool ok = false;
    quint64 value = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toULongLong(&ok, 16);
    else
        value = t.toULongLong(&ok, 10);
    if (!ok || value == 0)
        return false;
    *id = value;
    return true;
}

namespace {

EngineArgs withMode(EngineArgs::Mode mode) {
    EngineArgs a;
    a.mode = mode;
    return a;
}

EngineArgs invalid(const QString& message) {
    EngineArgs a = withMode(EngineArgs::Mode::Invalid);
    a.error = message;
    return a;
}

EngineArgs embedded(quint64 id) {
    EngineArgs a = withMode(EngineArgs::Mode::Embedded);
    a.windowId = id;
    return a;
}

// The window xscreensaver names in the environment, if any.
bool environmentWindow(const QByteArray& xscreensaverWindow, quint64* id) {
    return !xscreensaverWindow.isEmpty() &&
           parseWindowId(QString::fromLatin1(xscreensaverWindow), id);
}

// The first argument as a switch. Windows-style switches may come as
// "/p:1234" or "/p 1234", in any case.
struct Switch {
    QString name;     // as given, without an attached id
    QString lower;    // what it is compared by
    QString attached; // the id after the colon, if any
};

Switch readSwitch(const QString& first) {
    Switch sw{first, {}, {}};
    if (first.startsWith(QLatin1Char('/')) && first.size() > 2 && first.at(2) == QLatin1Char(':')) {
        sw.attached = first.mid(3);
        sw.name = first.left(2);
    }
    sw.lower = sw.name.toLower();
    return sw;
}

// A switch that names the window to draw into, attached or as the next
// argument.
EngineArgs windowIdSwitch(const Switch& sw, const QStringList& args) {
    const QString text = !sw.attached.isEmpty() ? sw.attached : args.value(1);
    if (text.isEmpty())
        return invalid(QStringLiteral("%1 needs a window id").arg(sw.name));
    quint64 id = 0;
    if (!parseWindowId(text, &id))
        return invalid(QStringLiteral("Not a window id: %1").arg(text));
    return embedded(id);
}

EngineArgs rootSwitch(const QByteArray& xscreensaverWindow) {
    // xscreensaver runs its programs with -root and names, in the
    // environment, the window it wants drawn into (its own full-screen
    // window, or the preview in its settings); only without one is the
    // screen's root window meant.
    quint64 id = 0;
    if (environmentWindow(xscreensaverWindow, &id))
        return embedded(id);
    EngineArgs a = withMode(EngineArgs::Mode::Embedded);
    a.root = true;
    return a;
}

} // namespace

EngineArgs parseEngineArgs(const QStringList& args, const QByteArray& xscreensaverWindow) {
    if (args.isEmpty()) {
        // xscreensaver starts its hacks without arguments and names the
        // window in the environment.
        quint64 id = 0;
        return environmentWindow(xscreensaverWindow, &id) ? embedded(id) : EngineArgs{};
    }
    const Switch sw = readSwitch(args.first());
    auto is = [&sw](const char* a, const char* b) {
        return sw.lower == QLatin1String(a) || sw.lower == QLatin1String(b);
    };
    if (is("/s", "-s"))
        return withMode(EngineArgs::Mode::FullScreen);
    if (is("/c", "-c"))
        return {};
    if (is("/p", "-p") || is("-window-id", "--window-id"))
        return windowIdSwitch(sw, args);
    if (is("-root", "--root"))
        return rootSwitch(xscreensaverWindow);
    if (is("--window", "-window"))
        return withMode(EngineArgs::Mode::Window);
    return invalid(QStringLiteral("Unknown argument: %1").arg(args.first()));
}

QString usageText() {
    return QStringLiteral("This is a Parvell slideshow screensaver.\n\n"
                          "Run it with /s to start the show full screen; a key, a click or a\n"
                          "mouse move ends it. --window shows it in an ordinary window;\n"
                          "-window-id ID, -root and /p ID draw into another window.");
}

} // namespace parvell::engine
