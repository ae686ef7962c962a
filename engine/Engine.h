#pragma once

#include <QString>
#include <showcore/EngineArgs.h>

namespace parvell::engine {

using show::EngineArgs;

// Runs the engine in the mode the arguments ask for, showing the archive
// at the end of `ownFile`. Needs a QGuiApplication; returns the exit status.
int runEngine(const EngineArgs& args, const QString& ownFile);

// Whether OpenGL can be used on this display; when not, *why says what
// failed.
bool openGlUsable(QString* why);

} // namespace parvell::engine
