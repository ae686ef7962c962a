#include "TraceSink.h"

#include <showcore/Trace.h>

#include <windows.h>

#include <cstdio>
#include <iterator>
#include <mutex>

namespace parvell::win {

namespace {

std::FILE* g_file = nullptr;
std::mutex g_lock;

void writeLine(const char* what, double milliseconds) {
    // Lines from the show and from the decoding threads must not interleave,
    // and a reader polling the file must see each whole line at once.
    std::lock_guard lock(g_lock);
    std::fprintf(g_file, "%s after %lld ms\n", what, static_cast<long long>(milliseconds));
    std::fflush(g_file);
}

} // namespace

void traceOpen() {
    wchar_t path[MAX_PATH * 2];
    const DWORD n = GetEnvironmentVariableW(L"PARVELL_ENGINE_TRACE", path, DWORD(std::size(path)));
    if (n == 0 || n >= std::size(path))
        return;
    g_file = _wfopen(path, L"ab");
    if (g_file)
        show::setTraceSink(writeLine);
}

} // namespace parvell::win
