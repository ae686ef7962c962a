#include "app/ShellLaunch.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace parvell::shell {

namespace {
UrlOpener realOpener() {
    // The desktop's answer is of no interest: a missing manual is not an error.
    return [](const QUrl& url) { QDesktopServices::openUrl(url); };
}
ProgramStarter realStarter() {
    return [](const QString& program, const QStringList& arguments) {
        QProcess::startDetached(program, arguments);
    };
}
ProgramFinder realFinder() {
    return [](const QString& name) { return QStandardPaths::findExecutable(name); };
}
} // namespace

UrlOpener& urlOpener() {
    static UrlOpener opener = realOpener();
    return opener;
}

ProgramStarter& programStarter() {
    static ProgramStarter starter = realStarter();
    return starter;
}

ProgramFinder& programFinder() {
    static ProgramFinder finder = realFinder();
    return finder;
}

} // namespace parvell::shell
