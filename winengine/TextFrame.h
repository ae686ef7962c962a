#pragma once

#include <showcore/Placement.h>
#include <showcore/RgbaImage.h>

#include <cstdint>
#include <string>

namespace parvell::win {

// A whole frame saying `text` in the middle of the background, drawn with
// GDI, for a show that has nothing to show.
show::RgbaImage textFrame(const std::wstring& text, show::Size size, std::uint32_t backgroundArgb);

} // namespace parvell::win
