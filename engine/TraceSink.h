#pragma once

namespace parvell::engine {

// Sends the engine core's trace (showcore/Trace.h) to stderr when
// PARVELL_ENGINE_STATS is set, each line "parvell-engine: WHAT after N ms";
// without it the trace costs a check of a flag. Called first thing in the
// program.
void traceOpen();

} // namespace parvell::engine
