#pragma once

#include <string>
#include <string_view>

namespace parvell::show {

// Makes a stored name (UTF-8 bytes) safe to print on a terminal: C0
// controls, DEL and C1 controls become \xNN, so a hostile name cannot send
// escape sequences; bytes that are no UTF-8 become U+FFFD, so the text is
// always valid UTF-8.
std::string printableName(std::string_view name);

// Whether a stored name holds any character that printableName escapes.
bool hasControlCharacters(std::string_view name);

} // namespace parvell::show
