#include "Trace.h"

#include <windows.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace parvell::win {

namespace {

std::FILE* g_file = nullptr;
std::mutex g_lock;
std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();

} // namespace

void traceOpen() {
    g_start = std::chrono::steady_clock::now();
    wchar_t path[MAX_PATH * 2];
    const DWORD n = GetEnvironmentVariableW(L"PARVELL_ENGINE_TRACE", path, DWORD(std::size(path)));
    if (n == 0 || n >= std::size(path))
        return;
    g_file = _wfopen(path, L"ab");
}

bool traceWanted() {
    return g_file != nullptr;
}

long long traceClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 g_start)
        .count();
}

void trace(const char* format, ...) {
    if (!g_file)
        return;
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Lines from the show and from the decoding threads must not interleave,
    // and a reader polling the file must see each whole line at once.
    std::lock_guard lock(g_lock);
    std::fprintf(g_file, "%s\n", line);
    std::fflush(g_file);
}

} // namespace parvell::win
