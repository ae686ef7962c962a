#include "TraceSink.h"

#include <showcore/Trace.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace parvell::engine {

namespace {

std::mutex g_lock;

void writeLine(const char* what, double milliseconds) {
    // The decoding thread and the window's thread both say things; a
    // reader must see each line whole.
    const std::lock_guard lock(g_lock);
    std::fprintf(stderr, "parvell-engine: %s after %.1f ms\n", what, milliseconds);
    std::fflush(stderr);
}

} // namespace

void traceOpen() {
    if (std::getenv("PARVELL_ENGINE_STATS"))
        show::setTraceSink(writeLine);
}

} // namespace parvell::engine
