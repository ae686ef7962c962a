#pragma once

// Every way of starting a screensaver engine that matters, and what each
// platform's engine makes of it. The core's test reads every row on both
// platforms; the engines' own tests run the rows marked for them against
// the built engines.

#include <showcore/EngineArgs.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace parvell::test {

using EngineMode = show::EngineArgs::Mode;

struct ArgumentOutcome {
    EngineMode mode = EngineMode::Settings;
    std::uint64_t window = 0;
    bool root = false;
    std::string error; // Invalid only
};

struct ArgumentCase {
    std::vector<std::string> args;
    std::string environment; // $XSCREENSAVER_WINDOW; empty when unset
    ArgumentOutcome onLinux;
    ArgumentOutcome onWindows;
    bool endToEnd = false; // also run against the built engines
};

namespace outcome {

inline ArgumentOutcome withMode(EngineMode mode, std::uint64_t window = 0, bool root = false) {
    ArgumentOutcome o;
    o.mode = mode;
    o.window = window;
    o.root = root;
    return o;
}
inline ArgumentOutcome settings(std::uint64_t owner = 0) {
    return withMode(EngineMode::Settings, owner);
}
inline ArgumentOutcome fullScreen() {
    return withMode(EngineMode::FullScreen);
}
inline ArgumentOutcome preview(std::uint64_t window) {
    return withMode(EngineMode::Preview, window);
}
inline ArgumentOutcome rootWindow() {
    return withMode(EngineMode::Preview, 0, true);
}
inline ArgumentOutcome ownWindow() {
    return withMode(EngineMode::Window);
}
inline ArgumentOutcome invalid(std::string error) {
    ArgumentOutcome o = withMode(EngineMode::Invalid);
    o.error = std::move(error);
    return o;
}

} // namespace outcome

inline const std::vector<ArgumentCase>& argumentCases() {
    using namespace outcome;
    // Rows whose outcome is the same on both platforms.
    auto same = [](std::vector<std::string> args, ArgumentOutcome both, bool endToEnd = false,
                   std::string environment = {}) {
        return ArgumentCase{std::move(args), std::move(environment), both, both, endToEnd};
    };
    // An X11 switch: Linux's only.
    auto x11 = [](std::vector<std::string> args, ArgumentOutcome onLinux, bool endToEnd = false,
                  std::string environment = {}) {
        const std::string first = args.front();
        return ArgumentCase{std::move(args), std::move(environment), std::move(onLinux),
                            invalid("Unknown argument: " + first), endToEnd};
    };
    // Invalid on both, in each platform's word for a window: "window id"
    // on Linux, "window handle" on Windows, where `text` says "window %".
    auto inWords = [](std::vector<std::string> args, const std::string& text,
                      bool endToEnd = false) {
        auto said = [&text](const char* word) {
            std::string s = text;
            return s.replace(s.find('%'), 1, word);
        };
        return ArgumentCase{
            std::move(args), {}, invalid(said("id")), invalid(said("handle")), endToEnd};
    };
    // No argument, and a window named in the environment.
    auto environmentOnly = [](std::string environment, ArgumentOutcome onLinux,
                              bool endToEnd = false) {
        return ArgumentCase{{}, std::move(environment), std::move(onLinux), settings(), endToEnd};
    };
    static const std::vector<ArgumentCase> cases = {
        // What Windows and users start a screensaver with.
        same({}, settings(), true),
        same({"/c"}, settings()),
        same({"-C"}, settings()),
        same({"/c:1234"}, settings(1234), true),
        same({"/C:0x4242"}, settings(0x4242)),
        same({"/c", "77"}, settings(77)),
        same({"/s"}, fullScreen()),
        same({"/S"}, fullScreen()),
        same({"-s"}, fullScreen()),
        same({"/p", "1234"}, preview(1234)),
        same({"/P:0x1a2B"}, preview(0x1a2b)),
        same({"-p:99"}, preview(99)),
        same({"-p", "0X10"}, preview(16)),
        same({"/p", "18446744073709551615"}, preview(18446744073709551615u)),
        // What follows a switch and its window is not looked at.
        same({"/s", "extra"}, fullScreen()),
        same({"/p", "12", "extra"}, preview(12)),
        // The owner of a settings box is a courtesy: a bad one is dropped.
        same({"/c:nonsense"}, settings()),
        same({"/c:"}, settings()),
        same({"/c", " 77"}, settings()),
        same({"/c", "0"}, settings()),
        // A preview without a window to draw in cannot run.
        inWords({"/p"}, "/p needs a window %", true),
        inWords({"/p:"}, "/p needs a window %"),
        inWords({"/P", ""}, "/P needs a window %"),
        // The colon's text is the window, even when another argument follows.
        inWords({"-p:", "12"}, "-p needs a window %"),
        // Zero names no window, nor does a number past 64 bits.
        inWords({"/p", "0"}, "Not a window %: 0"),
        inWords({"/p", "12x"}, "Not a window %: 12x"),
        inWords({"/p:99999999999999999999999"}, "Not a window %: 99999999999999999999999"),
        inWords({"/p", "18446744073709551616"}, "Not a window %: 18446744073709551616"),
        // A window id is the number and nothing else.
        inWords({"/p", " 12"}, "Not a window %:  12", true),
        inWords({"/p:12 "}, "Not a window %: 12 "),
        inWords({"/p", "+12"}, "Not a window %: +12"),
        inWords({"/p", "-5"}, "Not a window %: -5"),
        inWords({"/p", "0x"}, "Not a window %: 0x"),
        // Only the switches that name a window take a colon.
        same({"/s:1"}, invalid("Unknown argument: /s:1"), true),
        same({"-S:"}, invalid("Unknown argument: -S:")),
        same({"-window-id:12"}, invalid("Unknown argument: -window-id:12")),
        same({"--window:1"}, invalid("Unknown argument: --window:1")),
        same({"/x"}, invalid("Unknown argument: /x")),
        same({"/save"}, invalid("Unknown argument: /save")),
        same({"s"}, invalid("Unknown argument: s")),
        same({"/"}, invalid("Unknown argument: /")),
        same({""}, invalid("Unknown argument: ")),
        same({"--s"}, invalid("Unknown argument: --s")),
        same({"extra", "/s"}, invalid("Unknown argument: extra")),
        same({"--frobnicate"}, invalid("Unknown argument: --frobnicate")),
        same({"/\xc3\xa9"}, invalid("Unknown argument: /\xc3\xa9"), true),
        // The X11 switches come with dashes only.
        same({"/root"}, invalid("Unknown argument: /root")),
        same({"/window"}, invalid("Unknown argument: /window")),
        // As X11 screensaver programs are started.
        x11({"-window-id", "0x3a00007"}, preview(0x3a00007)),
        x11({"--window-id", "61865991"}, preview(61865991)),
        x11({"-WINDOW-ID", "7"}, preview(7)),
        x11({"-window-id"}, invalid("-window-id needs a window id")),
        x11({"-window-id", "0"}, invalid("Not a window id: 0")),
        x11({"-window-id", "12ab"}, invalid("Not a window id: 12ab")),
        x11({"-window-id", "-5"}, invalid("Not a window id: -5")),
        x11({"-root"}, rootWindow(), true),
        x11({"--ROOT"}, rootWindow()),
        x11({"--window"}, ownWindow()),
        x11({"-window"}, ownWindow()),
        // As xscreensaver runs them: -root, or nothing, and its window
        // named in the environment; Windows has no such thing.
        x11({"-root"}, preview(0x400007), false, "0x400007"),
        x11({"-root"}, rootWindow(), false, "garbage"),
        x11({"-root"}, rootWindow(), false, " 0x400007"),
        environmentOnly("0x400007", preview(0x400007), true),
        environmentOnly("4194311", preview(4194311)),
        environmentOnly("garbage", settings()),
        // An explicit mode other than -root wins over the environment.
        same({"/s"}, fullScreen(), false, "0x400007"),
        same({"/c"}, settings(), false, "0x400007"),
        same({"/p", "12"}, preview(12), false, "0x400007"),
    };
    return cases;
}

inline const ArgumentOutcome& outcomeOn(const ArgumentCase& c, show::EnginePlatform platform) {
    return platform == show::EnginePlatform::Linux ? c.onLinux : c.onWindows;
}

// The rows marked for the built engines whose outcome there is seen at
// once: the settings window, or the error and status 1. Starting a show
// costs far more, and the other tests of each engine do that.
inline std::vector<ArgumentCase> quickEngineCases(show::EnginePlatform platform) {
    std::vector<ArgumentCase> cases;
    for (const ArgumentCase& c : argumentCases()) {
        const EngineMode mode = outcomeOn(c, platform).mode;
        if (c.endToEnd && (mode == EngineMode::Settings || mode == EngineMode::Invalid))
            cases.push_back(c);
    }
    return cases;
}

inline const char* modeName(EngineMode mode) {
    switch (mode) {
    case EngineMode::Settings:
        return "Settings";
    case EngineMode::FullScreen:
        return "FullScreen";
    case EngineMode::Preview:
        return "Preview";
    case EngineMode::Window:
        return "Window";
    case EngineMode::Invalid:
        return "Invalid";
    }
    return "?";
}

// The arguments as typed, for failure messages.
inline void PrintTo(const ArgumentCase& c, std::ostream* os) {
    *os << '[';
    for (std::size_t i = 0; i < c.args.size(); ++i)
        *os << (i ? " \"" : "\"") << c.args[i] << '"';
    *os << ']';
    if (!c.environment.empty())
        *os << " XSCREENSAVER_WINDOW=\"" << c.environment << '"';
}

// A test name for a row: "12_p_1234" for {"/p", "1234"}; readable, and
// unique by its index.
inline std::string argumentCaseName(const ArgumentCase& c, std::size_t index) {
    std::string name = std::to_string(index);
    for (const std::string& arg : c.args) {
        name += '_';
        for (const char ch : arg)
            name += std::isalnum(static_cast<unsigned char>(ch)) && ch > 0 ? ch : 'x';
    }
    if (!c.environment.empty())
        name += "_env";
    return name;
}

} // namespace parvell::test
