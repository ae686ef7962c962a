/*
 * Hands exactly one file name to installScreensaver and turns the outcome into a message and an
 * exit status: 2 for a wrong argument count, 1 for an exception or a result whose found() is
 * false, 0 otherwise.
 */
#include "cli/CliDesktop.h"

#include "project/ScreensaverInstall.h"

#include <QTextStream>

#include <exception>

namespace parvell::cli {

int installScreensaverCli(const QStringList& args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 1) {
        err << "Usage: parvell --install-screensaver FILE\n";
        return 2;
    }
    try {
        const ScreensaverInstallResult result = installScreensaver(args.first());
        if (!result.found()) {
            err << result.message() << "\n";
            return 1;
        }
        out << result.message() << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
}

} // namespace parvell::cli
