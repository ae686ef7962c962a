#pragma once

namespace parvell::engine {

// What the benchmark and the tests read about a starting show. Only when
// PARVELL_ENGINE_STATS is set do lines go to stderr, one a call, each
// "parvell-engine: WHAT after N ms"; otherwise a call costs a check of a
// flag. Safe from any thread. The clock starts when the engine's code is
// loaded, before main().
bool statsWanted();
void traceStage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "first frame on screen", once a process, whichever way it got there.
void traceFirstFrame();

// Milliseconds since the engine's code was loaded.
double traceClockMs();

} // namespace parvell::engine
