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

EngineArgs invalid(const QString& message) {
    EngineArgs a;
    a.mode = EngineArgs::Mode::Invalid;
    a.error = message;
    return a;
}

EngineArgs embedded(quint64 id) {
    EngineArgs a;
    a.mode = EngineArgs::Mode::Embedded;
    a.windowId = id;
    return a;
}

} // namespace

EngineArgs parseEngineArgs(const QStringList& args, const QByteArray& xscreensaverWindow) {
    if (args.isEmpty()) {
        // xscreensaver starts its hacks without arguments and names the
        // window in the environment.
        quint64 id = 0;
        if (!xscreensaverWindow.isEmpty() &&
            parseWindowId(QString::fromLatin1(xscreensaverWindow), &id))
            return embedded(id);
        return {};
    }

    // Windows-style switches may come as "/p:1234" or "/p 1234", in any case.
    QString first = args.first();
    QString attached;
    if (first.startsWith(QLatin1Char('/')) && first.size() > 2 && first.at(2) == QLatin1Char(':')) {
        attached = first.mid(3);
        first = first.left(2);
    }
    const QString sw = first.toLower();

    auto idArgument = [&](const QString& name) -> EngineArgs {
        const QString text = !attached.isEmpty() ? attached : args.value(1);
        if (text.isEmpty())
            return invalid(QStringLiteral("%1 needs a window id").arg(name));
        quint64 id = 0;
        if (!parseWindowId(text, &id))
            return invalid(QStringLiteral("Not a window id: %1").arg(text));
        return embedded(id);
    };

    if (sw == QLatin1String("/s") || sw == QLatin1String("-s")) {
        EngineArgs a;
        a.mode = EngineArgs::Mode::FullScreen;
        return a;
    }
    if (sw == QLatin1String("/c") || sw == QLatin1String("-c"))
        return {};
    if (sw == QLatin1String("/p") || sw == QLatin1String("-p"))
        return idArgument(first);
    if (sw == QLatin1String("-window-id") || sw == QLatin1String("--window-id"))
        return idArgument(first);
    if (sw == QLatin1String("-root") || sw == QLatin1String("--root")) {
        // xscreensaver runs its programs with -root and names, in the
        // environment, the window it wants drawn into (its own full-screen
        // window, or the preview in its settings); only without one is the
        // screen's root window meant.
        quint64 id = 0;
        if (!xscreensaverWindow.isEmpty() &&
            parseWindowId(QString::fromLatin1(xscreensaverWindow), &id))
            return embedded(id);
        EngineArgs a;
        a.mode = EngineArgs::Mode::Embedded;
        a.root = true;
        return a;
    }
    if (sw == QLatin1String("--window") || sw == QLatin1String("-window")) {
        EngineArgs a;
        a.mode = EngineArgs::Mode::Window;
        return a;
    }
    return invalid(QStringLiteral("Unknown argument: %1").arg(args.first()));
}

QString usageText() {
    return QStringLiteral("This is a Parvell slideshow screensaver.\n\n"
                          "Run it with /s to start the show full screen; a key, a click or a\n"
                          "mouse move ends it. --window shows it in an ordinary window;\n"
                          "-window-id ID, -root and /p ID draw into another window.");
}

} // namespace parvell::engine
