#pragma once

#include <QStringList>

namespace parvell::cli {

// True when the arguments (without the program name) ask for a command that
// runs without a window, such as --list or --build.
bool handles(const QStringList& args);

// Runs that command and returns the process exit status.
int run(const QStringList& args);

} // namespace parvell::cli
