/*
 * Joins fixed English wording with a caller's reason or count, returning a new string each time.
 */
#include "showcore/EngineTexts.h"

namespace parvell::show {

std::string cannotBeShownText(std::string_view why) {
    // An empty `why` still leaves "()" on the second line.
    return std::string(kCannotBeShownText) + "\n(" + std::string(why) + ")";
}

std::string skippingPictureText(std::string_view why) {
    return "Skipping a picture: " + std::string(why);
}

std::string picturesHeldText(std::size_t pictures) {
    // Zero takes the plural: "holds 0 pictures."
    return pictures == 1 ? std::string("This screensaver holds one picture.")
                         : "This screensaver holds " + std::to_string(pictures) + " pictures.";
}

} // namespace parvell::show
