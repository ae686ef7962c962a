#pragma once

#include <string>
#include <string_view>

namespace parvell::win {

// UTF-8 to the UTF-16 of the Windows interfaces and back; malformed input
// gives replacement characters, never an error.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

} // namespace parvell::win
