#pragma once

#include <QString>

namespace parvell::bench {

// A running show of random changes every 2 s with pan and zoom, watched
// from outside through its trace: for each effect family the frames a
// second of its changes, the processor cores they took, the core
// milliseconds a frame, and the longest gap between frames where a change
// starts (the moving picture standing still); the same for the holds.
void benchPace(const QString& dir, int changes);

// The processor a whole show takes, start-up included and without it:
// pan and zoom with a cross fade every 2 s, for `seconds`.
void benchShowCpu(const QString& dir, int seconds);

} // namespace parvell::bench
