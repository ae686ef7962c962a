#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

namespace parvell::cli {

// "parvell --build PROJECT [--output FILE] [--force] [--fit WxH|off]
// [--platform linux|windows] [--quiet]": the window's Compile without a
// window. --fit and --platform apply to this build only and leave the
// project as it is. When standard error is a terminal, one progress line
// rewrites itself there and is wiped before the "File Created" report goes
// to standard output; otherwise only the report is printed, and with
// --quiet (-q) nothing but errors. Returns 0 when built (or when the project
// lists no pictures, which builds nothing, as in the window) and 1 with the
// error text on standard error otherwise.
int runBuild(const QStringList& args);

// The same with the Linux engine file (the other engines lie beside it) and
// the streams given (not a terminal), for tests.
int runBuild(const QStringList& args, const QString& stubFileName, QTextStream& out,
             QTextStream& err);

} // namespace parvell::cli
