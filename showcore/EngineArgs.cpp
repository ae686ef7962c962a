#include "EngineArgs.h"

#include <limits>
#include <utility>

namespace parvell::show {

namespace {

int digitValue(char c, int base) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// ASCII only: every switch is ASCII, and a locale's rules must not make
// another text equal to one.
std::string lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

EngineArgs withMode(EngineArgs::Mode mode, std::uint64_t window = 0) {
    EngineArgs a;
    a.mode = mode;
    a.window = window;
    return a;
}

EngineArgs invalid(std::string message) {
    EngineArgs a = withMode(EngineArgs::Mode::Invalid);
    a.error = std::move(message);
    return a;
}

// What the platform's users call the thing a window is named by.
const char* windowWord(EnginePlatform platform) {
    return platform == EnginePlatform::Windows ? "window handle" : "window id";
}

// The first argument as a switch: "/p:1234" carries its window after the
// colon, "/p 1234" in the next argument.
struct Switch {
    std::string_view name; // as given, up to the colon
    std::string lower;     // what it is compared by
    bool hasAttached = false;
    std::string_view attached; // after the colon
};

Switch readSwitch(std::string_view first) {
    Switch sw;
    sw.name = first;
    if (const auto colon = first.find(':'); colon != std::string_view::npos) {
        sw.name = first.substr(0, colon);
        sw.attached = first.substr(colon + 1);
        sw.hasAttached = true;
    }
    sw.lower = lowered(sw.name);
    return sw;
}

// The letter of a one-letter switch ("/s", "-S"), in lower case; '\0' for
// any other argument.
char shortLetter(const Switch& sw) {
    const bool isShort = sw.lower.size() == 2 && (sw.lower[0] == '/' || sw.lower[0] == '-');
    return isShort ? sw.lower[1] : '\0';
}

// The switches X11 screensaver programs take come with one dash or two.
bool isX11Switch(const Switch& sw, std::string_view name) {
    std::string_view lower = sw.lower;
    if (!lower.starts_with('-'))
        return false;
    lower.remove_prefix(lower.starts_with("--") ? 2 : 1);
    return lower == name;
}

// The text after the switch that names a window: attached, or the next
// argument; empty when there is none.
std::string_view windowText(const Switch& sw, const std::vector<std::string>& args) {
    if (sw.hasAttached)
        return sw.attached;
    return args.size() > 1 ? std::string_view(args[1]) : std::string_view();
}

EngineArgs previewSwitch(const Switch& sw, const std::vector<std::string>& args,
                         EnginePlatform platform) {
    const std::string_view text = windowText(sw, args);
    if (text.empty())
        return invalid(std::string(sw.name) + " needs a " + windowWord(platform));
    std::uint64_t id = 0;
    if (!parseWindowId(text, &id))
        return invalid(std::string("Not a ") + windowWord(platform) + ": " + std::string(text));
    return withMode(EngineArgs::Mode::Preview, id);
}

EngineArgs settingsSwitch(const Switch& sw, const std::vector<std::string>& args) {
    // The window names the settings box's owner; a bad one only costs the
    // box its owner.
    EngineArgs a;
    parseWindowId(windowText(sw, args), &a.window);
    return a;
}

// The window xscreensaver names in the environment, if any.
bool environmentWindow(std::string_view xscreensaverWindow, std::uint64_t* id) {
    return !xscreensaverWindow.empty() && parseWindowId(xscreensaverWindow, id);
}

EngineArgs rootSwitch(std::string_view xscreensaverWindow) {
    // xscreensaver runs its programs with -root and names, in the
    // environment, the window it wants drawn into (its own full-screen
    // window, or the preview in its settings); only without one is the
    // screen's root window meant.
    std::uint64_t id = 0;
    if (environmentWindow(xscreensaverWindow, &id))
        return withMode(EngineArgs::Mode::Preview, id);
    EngineArgs a = withMode(EngineArgs::Mode::Preview);
    a.root = true;
    return a;
}

// The switches only X11 has; Invalid when it is none of them.
EngineArgs linuxSwitch(const Switch& sw, const std::vector<std::string>& args,
                       std::string_view xscreensaverWindow) {
    if (isX11Switch(sw, "window-id"))
        return previewSwitch(sw, args, EnginePlatform::Linux);
    if (isX11Switch(sw, "root"))
        return rootSwitch(xscreensaverWindow);
    if (isX11Switch(sw, "window"))
        return withMode(EngineArgs::Mode::Window);
    return invalid("Unknown argument: " + args.front());
}

} // namespace

bool parseWindowId(std::string_view text, std::uint64_t* id) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return false;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = digitValue(c, base);
        if (digit < 0 || value > (kMax - std::uint64_t(digit)) / std::uint64_t(base))
            return false;
        value = value * std::uint64_t(base) + std::uint64_t(digit);
    }
    if (value == 0)
        return false;
    *id = value;
    return true;
}

EngineArgs parseEngineArgs(const std::vector<std::string>& args, EnginePlatform platform,
                           std::string_view xscreensaverWindow) {
    const bool x11 = platform == EnginePlatform::Linux;
    if (args.empty()) {
        // xscreensaver starts its programs without arguments and names the
        // window in the environment.
        std::uint64_t id = 0;
        if (x11 && environmentWindow(xscreensaverWindow, &id))
            return withMode(EngineArgs::Mode::Preview, id);
        return {};
    }
    const Switch sw = readSwitch(args.front());
    const char letter = shortLetter(sw);
    // Only the switches that name a window take something after a colon.
    if (sw.hasAttached && letter != 'p' && letter != 'c')
        return invalid("Unknown argument: " + args.front());
    switch (letter) {
    case 's':
        return withMode(EngineArgs::Mode::FullScreen);
    case 'c':
        return settingsSwitch(sw, args);
    case 'p':
        return previewSwitch(sw, args, platform);
    default:
        break;
    }
    if (x11)
        return linuxSwitch(sw, args, xscreensaverWindow);
    return invalid("Unknown argument: " + args.front());
}

} // namespace parvell::show
