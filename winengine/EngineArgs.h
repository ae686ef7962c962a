#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace parvell::win {

// How Windows asked the screensaver to run. Plain C++ without <windows.h>,
// so that the host's tests can check the rules too.
struct EngineArgs {
    enum class Mode {
        Settings,   // no argument, /c or /c:HWND: there is nothing to set
        FullScreen, // /s: the screensaver itself
        Preview,    // /p HWND or /p:HWND: the little picture in the settings
        Invalid,    // an argument we do not understand; `error` says which
    };
    Mode mode = Mode::Settings;
    // The window of /p and /c; 0 when none was named.
    std::uint64_t window = 0;
    std::wstring error;
};

// Reads the arguments (without the program name). Switches may start with
// '/' or '-', in any case, with a window handle after a colon or as the next
// argument.
EngineArgs parseEngineArgs(const std::vector<std::wstring>& args);

// A window handle as Windows writes it on a command line: decimal, or
// 0x-prefixed hexadecimal. False for anything else, zero included.
bool parseWindowHandle(const std::wstring& text, std::uint64_t* handle);

} // namespace parvell::win
