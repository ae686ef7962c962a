#include "widgets/AppIdentity.h"
#include "cli/CommandLine.h"
#include "widgets/ProgramPicture.h"
#include "app/uMain.h"

#include <QApplication>
#include <QFile>

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QFile::decodeName(argv[i]);

    // The archive and build commands must work on machines without a display.
    if (parvell::cli::handles(args)) {
        QCoreApplication app(argc, argv);
        parvell::setApplicationIdentity();
        return parvell::cli::run(args);
    }

    QApplication app(argc, argv);
    parvell::setApplicationIdentity();
    QApplication::setWindowIcon(parvell::programIcon());
    // Lets the desktop match our windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("parvell"));

    parvell::TfrmMain frmMain;
    // Qt has taken out its own options (-platform and the like) by now.
    // Further arguments are ignored; the first is taken as it stands, a
    // missing file opening as a new, empty project of that name.
    QStringList rest = QApplication::arguments().mid(1);
    if (rest.value(0) == QLatin1String("--"))
        rest.removeFirst();
    if (!rest.isEmpty())
        frmMain.openStartupProject(rest.first());
    frmMain.show();
    return app.exec();
}
