#pragma once

namespace parvell::win {

// Sends the engine core's trace (showcore/Trace.h) to the file that
// PARVELL_ENGINE_TRACE names, one line a call, appended; without it the
// trace costs a check of a flag. Called first thing in the program.
void traceOpen();

} // namespace parvell::win
