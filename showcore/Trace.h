#pragma once

// What tests and benchmarks read about a running show: one line a call,
// "WHAT after N ms" on the engine's clock. Each engine says where the
// lines go (stderr on Linux, a file on Windows) and only when asked to;
// otherwise a call costs a check of a flag. Safe from any thread.

namespace parvell::show {

// Where the lines go: what happened and when, which the sink writes as
// "WHAT after N ms" in a whole line. Null, the default, drops them.
using TraceSink = void (*)(const char* what, double milliseconds);
void setTraceSink(TraceSink sink);
bool traceWanted();

void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "first frame on screen", once a process, whichever way it got there.
void traceFirstFrame();

// Milliseconds since the engine's code was loaded.
double traceClockMs();

} // namespace parvell::show
