/*
 * Raises the process's DPI awareness by trying the newest Windows call first and stopping at the
 * first that succeeds. Each function is looked up at run time, so the program still loads on a
 * Windows that lacks it.
 */
#include "DpiAwareness.h"

#include <windows.h>

namespace parvell::win {

namespace {

template <typename F> F function(HMODULE module, const char* name) {
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                  : nullptr;
}

} // namespace

void becomeDpiAware() {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    using SetContext = BOOL(WINAPI*)(HANDLE);
    if (auto set = function<SetContext>(user32, "SetProcessDpiAwarenessContext")) {
        // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 and _PER_MONITOR_AWARE.
        if (set(reinterpret_cast<HANDLE>(INT_PTR(-4))) ||
            set(reinterpret_cast<HANDLE>(INT_PTR(-3))))
            return;
    }
    // shcore.dll only from the system folder: a screensaver runs from
    // whatever folder it was copied to.
    if (HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        using SetAwareness = HRESULT(WINAPI*)(int);
        auto set = function<SetAwareness>(shcore, "SetProcessDpiAwareness");
        // The outcome is kept in a variable because the function pointer must not be used once the
        // library is freed.
        const bool done = set && SUCCEEDED(set(2 /* PROCESS_PER_MONITOR_DPI_AWARE */));
        FreeLibrary(shcore);
        if (done)
            return;
    }
    using SetAware = BOOL(WINAPI*)();
    // Last resort, so its result is not looked at.
    if (auto set = function<SetAware>(user32, "SetProcessDPIAware"))
        set();
}

} // namespace parvell::win
