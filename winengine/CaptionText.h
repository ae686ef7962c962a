#pragma once

#include <showcore/ShowOptions.h>

#include <string>
#include <string_view>

namespace parvell::win {

// What the caption of the picture stored under `storedName` says, as the
// user's Windows writes it: the picture's name, or the day it was taken in
// the user's long date format (the ISO text when Windows cannot format
// that day). Empty for no caption.
std::wstring captionFor(const show::ShowOptions& options, std::string_view storedName);

} // namespace parvell::win
