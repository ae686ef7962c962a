#pragma once

namespace parvell::win {

// What tests and the benchmark read about a running show. Only when
// PARVELL_ENGINE_TRACE names a file are lines appended to it, one
// printf-formatted line a call; it costs a check of a flag otherwise. Lines
// use the Linux engine's statistics wording ("first frame on screen after N
// ms", "transition \"NAME\" N frames in N ms, N fps").
void traceOpen();
bool traceWanted();
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Milliseconds since traceOpen() (the start of the program).
long long traceClockMs();

} // namespace parvell::win
