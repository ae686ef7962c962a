#pragma once

#include <QStringList>

namespace parvell::cli {

// parvell --install-screensaver FILE: registers a built screensaver with the
// user's screensaver programs and says what it did. Exit status 0 when at
// least one program now runs it, 1 otherwise.
int installScreensaverCli(const QStringList& args);

} // namespace parvell::cli
