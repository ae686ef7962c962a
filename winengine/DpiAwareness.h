#pragma once

namespace parvell::win {

// Asks Windows for per-monitor DPI awareness, so that each monitor's window
// is as many pixels as the monitor has and no picture is scaled twice. Uses
// the newest call this Windows has: per-monitor v2 (Windows 10 1703), then
// per-monitor (8.1), then system-wide awareness (Vista).
void becomeDpiAware();

} // namespace parvell::win
