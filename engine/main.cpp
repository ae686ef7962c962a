#include "Engine.h"
#include "TraceSink.h"

#include <showcore/Trace.h>

#include <QGuiApplication>
#include <showcore/EngineArgs.h>
#include <showcore/EngineTexts.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The arguments after the program's name, in the UTF-8 the core reads.
std::vector<std::string> utf8Arguments() {
    std::vector<std::string> args;
    const QStringList given = QGuiApplication::arguments();
    for (qsizetype i = 1; i < given.size(); ++i)
        args.push_back(given.at(i).toStdString());
    return args;
}

} // namespace

int main(int argc, char** argv) {
    parvell::engine::traceOpen();
    parvell::show::trace("main");
    // The show paces its frames itself (FramePacer); the wait Qt puts
    // between asking for a frame and painting it would only make each one
    // late. Read once, at the first request.
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QGuiApplication app(argc, argv);
    parvell::show::trace("application made");
    QGuiApplication::setApplicationName(QString::fromUtf8(parvell::show::kEngineTitle));
    QGuiApplication::setOrganizationName(QStringLiteral("Tessaline"));
    const QByteArray xscreensaverWindow = qgetenv("XSCREENSAVER_WINDOW");
    const auto args = parvell::show::parseEngineArgs(
        utf8Arguments(), parvell::show::EnginePlatform::Linux,
        std::string_view(xscreensaverWindow.constData(), std::size_t(xscreensaverWindow.size())));
    // The show is whatever archive was glued behind this very file.
    return parvell::engine::runEngine(args, QCoreApplication::applicationFilePath());
}
