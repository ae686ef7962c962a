#include "Engine.h"
#include "EngineArgs.h"
#include "Trace.h"

#include <showcore/Trace.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
    parvell::engine::traceOpen();
    parvell::show::trace("main");
    QGuiApplication app(argc, argv);
    parvell::show::trace("application made");
    QGuiApplication::setApplicationName(QStringLiteral("Parvell screensaver"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tessaline"));
    const auto args = parvell::engine::parseEngineArgs(QGuiApplication::arguments().mid(1),
                                                       qgetenv("XSCREENSAVER_WINDOW"));
    // The show is whatever archive was glued behind this very file.
    return parvell::engine::runEngine(args, QCoreApplication::applicationFilePath());
}
