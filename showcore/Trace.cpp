#include "showcore/Trace.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace parvell::show {

namespace {

// Set while the program's statics are made, so the clock includes making
// the engine's first objects and everything after.
const auto g_start = std::chrono::steady_clock::now();
std::atomic<TraceSink> g_sink{nullptr};

} // namespace

void setTraceSink(TraceSink sink) {
    g_sink = sink;
}

bool traceWanted() {
    return g_sink.load() != nullptr;
}

double traceClockMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_start)
        .count();
}

void trace(const char* format, ...) {
    const TraceSink sink = g_sink;
    if (!sink)
        return;
    const double ms = traceClockMs();
    char what[768];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    sink(what, ms);
}

void traceFirstFrame() {
    static std::once_flag once;
    std::call_once(once, [] { trace("first frame on screen"); });
}

} // namespace parvell::show
