#pragma once

#include <showcore/EngineArgs.h>

#include <filesystem>

namespace parvell::win {

using show::EngineArgs;

// Runs the screensaver as asked, showing the show at the end of
// `ownFile`; returns the exit status: 0, or 1 when it cannot run.
int runEngine(const EngineArgs& args, const std::filesystem::path& ownFile);

} // namespace parvell::win
