#include "DpiAwareness.h"
#include "TraceSink.h"
#include "Utf16.h"
#include "Engine.h"

#include <showcore/EngineArgs.h>

#include <windows.h>
// After <windows.h>, whose types it uses.
#include <shellapi.h>

#include <string>
#include <vector>

// The screensaver's own file, which carries the show at its end.
static std::wstring ownFileName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // A screensaver is started from wherever it was copied: DLLs are loaded
    // from the system folder only, never from beside it.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    parvell::win::traceOpen();
    parvell::win::becomeDpiAware();

    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // The core reads UTF-8.
    std::vector<std::string> args;
    for (int i = 1; argv && i < argc; ++i)
        args.push_back(parvell::win::narrow(argv[i]));
    if (argv)
        LocalFree(argv);

    // $XSCREENSAVER_WINDOW is X11's: a Windows screensaver is told its
    // window on the command line only.
    const parvell::show::EngineArgs parsed =
        parvell::show::parseEngineArgs(args, parvell::show::EnginePlatform::Windows);
    return parvell::win::runEngine(parsed, ownFileName());
}
