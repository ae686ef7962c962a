/*
 * Converts text between UTF-8 and UTF-16 by calling each Win32 function twice: once to measure,
 * once to fill a string of that length.
 */
#include "Utf16.h"

#include <windows.h>

#include <algorithm>

namespace parvell::win {

std::wstring widen(std::string_view utf8) {
    // Win32 treats a zero length as an error, so empty input never reaches it.
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    // A failed measurement gives 0 and so an empty string. The length is passed explicitly, so no
    // terminator is counted.
    std::wstring wide(std::size_t(std::max(n, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
    return wide;
}

std::string narrow(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string utf8(std::size_t(std::max(n, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), n, nullptr,
                        nullptr);
    return utf8;
}

} // namespace parvell::win
