#include "app/AppIdentity.h"
#include "app/CommandLine.h"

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
    return app.exec();
}
