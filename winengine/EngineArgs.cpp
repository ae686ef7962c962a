/*
 * Turns the screensaver's command line into a mode and an optional window handle. Only the first
 * argument selects the mode; a second one is looked at only as the handle of /p or /c, and further
 * ones are ignored.
 */
#include "EngineArgs.h"

#include <cwctype>

namespace parvell::win {

bool parseWindowHandle(const std::wstring& text, std::uint64_t* handle) {
    std::size_t i = 0;
    int base = 10;
    // A bare "0x" is too short for this branch, so it is read as decimal and refused at the x.
    if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        base = 16;
        i = 2;
    }
    if (i >= text.size())
        return false;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        int digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (base == 16 && c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            return false;
        // Tests for overflow before multiplying. With 1844674407370955161 read so far, a further
        // decimal digit 5 just fits the 64-bit maximum, while a 6 lowers the limit to
        // 1844674407370955160 and is refused.
        if (value > (UINT64_MAX - std::uint64_t(digit)) / std::uint64_t(base))
            return false;
        value = value * std::uint64_t(base) + std::uint64_t(digit);
    }
    // On every failure the caller's handle is left as it was.
    if (value == 0)
        return false;
    *handle = value;
    return true;
}

namespace {

EngineArgs invalid(const std::wstring& message) {
    EngineArgs a;
    a.mode = EngineArgs::Mode::Invalid;
    a.error = message;
    return a;
}

} // namespace

EngineArgs parseEngineArgs(const std::vector<std::wstring>& args) {
    EngineArgs result;
    if (args.empty())
        return result;
    const std::wstring& first = args[0];
    if (first.size() < 2 || (first[0] != L'/' && first[0] != L'-'))
        return invalid(L"Unknown argument: " + first);
    const wchar_t letter = wchar_t(std::towlower(first[1]));
    // "/p:1234" carries the handle itself; "/p 1234" in the next argument.
    std::wstring attached;
    bool hasAttached = false;
    if (first.size() > 2) {
        // Only a colon may follow the letter, so "/settings" is refused rather than taken for /s.
        if (first[2] != L':')
            return invalid(L"Unknown argument: " + first);
        attached = first.substr(3);
        hasAttached = true;
    }
    switch (letter) {
    case L's':
        if (hasAttached)
            return invalid(L"Unknown argument: " + first);
        result.mode = EngineArgs::Mode::FullScreen;
        return result;
    case L'c':
        // The handle names the settings dialog's owner; a bad one only
        // costs the message box its owner.
        result.mode = EngineArgs::Mode::Settings;
        if (hasAttached)
            parseWindowHandle(attached, &result.window);
        else if (args.size() > 1)
            parseWindowHandle(args[1], &result.window);
        return result;
    case L'p': {
        // A colon rules out the next argument: "/p: 1234" has an empty attached handle and is an
        // error.
        const std::wstring text = hasAttached ? attached : (args.size() > 1 ? args[1] : L"");
        if (text.empty())
            return invalid(L"/p needs a window handle");
        if (!parseWindowHandle(text, &result.window))
            return invalid(L"Not a window handle: " + text);
        result.mode = EngineArgs::Mode::Preview;
        return result;
    }
    default:
        return invalid(L"Unknown argument: " + first);
    }
}

} // namespace parvell::win
