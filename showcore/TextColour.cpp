#include "showcore/TextColour.h"

namespace parvell::show {

RgbColor textColourOn(RgbColor background) {
    // In thousandths, to stay in integers: a luma below half of 255 is dark.
    const int luma = background.r * 299 + background.g * 587 + background.b * 114;
    return luma < 128 * 1000 ? kLightTextColour : kDarkTextColour;
}

} // namespace parvell::show
