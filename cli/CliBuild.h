#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

namespace parvell::cli {

// "parvell --build PROJECT [--output FILE] [--force] [--platform linux|windows]":
// the window's Compile without a window. --platform builds for that system
// this once, whatever the project says, and leaves the project as it is.
// Progress goes to err, the "File Created" report to out; returns 0 when
// built (or when the project lists no pictures, which builds nothing, as in
// the window) and 1 with the error text on err otherwise.
int runBuild(const QStringList& args);

// The same with the Linux engine file (the other engines lie beside it) and
// the streams given, for tests.
int runBuild(const QStringList& args, const QString& stubFileName, QTextStream& out,
             QTextStream& err);

} // namespace parvell::cli
