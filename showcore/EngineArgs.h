#pragma once

#include "showcore/EnginePlatform.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parvell::show {

// How an engine was asked to run, from its command line (and, on Linux,
// its environment).
struct EngineArgs {
    enum class Mode {
        Settings,   // no argument, /c, /c:ID or /c ID: a small window saying what this is
        FullScreen, // /s: the screensaver itself
        Preview,    // /p ID or /p:ID, and on Linux -window-id ID, -root, $XSCREENSAVER_WINDOW
        Window,     // Linux's --window: an ordinary window for trying a show
        Invalid,    // an argument we do not understand; `error` says which
    };
    Mode mode = Mode::Settings;
    // The window to draw into (Preview), or the owner of the settings box
    // (Settings); 0 when none was named. On Linux, 0 with `root` set means
    // the screen's root window.
    std::uint64_t window = 0;
    bool root = false;
    // What was wrong, in UTF-8, when the mode is Invalid.
    std::string error;
};

// Reads the arguments (UTF-8, without the program name). Switches start
// with '/' or '-', in any case; a window comes after a colon ("/p:12") or
// as the next argument. `xscreensaverWindow` is the value of
// $XSCREENSAVER_WINDOW, empty when unset; Windows ignores it.
EngineArgs parseEngineArgs(const std::vector<std::string>& args, EnginePlatform platform,
                           std::string_view xscreensaverWindow = {});

// A window id as X tools and Windows write one: decimal or 0x-prefixed
// hexadecimal, nothing around it. False for anything else, zero and values
// past 64 bits included; *id is then left alone.
bool parseWindowId(std::string_view text, std::uint64_t* id);

} // namespace parvell::show
