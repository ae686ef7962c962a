#pragma once

#include "showcore/PixelView.h"

namespace parvell::show {

// The text a message is written in on a plain background: light on a
// dark background, dark on a light one. Light and dark go by luma (Rec.
// 601), which weighs green most and blue least as the eye does, so that
// text on yellow is dark and text on pure blue is light.
RgbColor textColourOn(RgbColor background);

// The two colours textColourOn picks from: not pure white and black, which
// glare on a dark screen.
inline constexpr RgbColor kLightTextColour{230, 230, 230};
inline constexpr RgbColor kDarkTextColour{25, 25, 25};

} // namespace parvell::show
