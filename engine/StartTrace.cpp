#include "StartTrace.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace parvell::engine {

namespace {

// Set while the program's statics are made, so the clock includes making
// the application object and everything after it.
const auto g_start = std::chrono::steady_clock::now();
const bool g_wanted = std::getenv("PARVELL_ENGINE_STATS") != nullptr;
std::mutex g_lock;

} // namespace

bool statsWanted() {
    return g_wanted;
}

double traceClockMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_start)
        .count();
}

void traceStage(const char* format, ...) {
    if (!g_wanted)
        return;
    const double ms = traceClockMs();
    char what[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    // The decoding thread and the window's thread both say things; a
    // reader must see each line whole.
    const std::lock_guard lock(g_lock);
    std::fprintf(stderr, "parvell-engine: %s after %.1f ms\n", what, ms);
    std::fflush(stderr);
}

void traceFirstFrame() {
    static std::once_flag once;
    std::call_once(once, [] { traceStage("first frame on screen"); });
}

} // namespace parvell::engine
