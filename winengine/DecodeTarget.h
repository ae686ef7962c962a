#pragma once

#include <functional>

namespace parvell::win {

// How large a picture is to be decoded, given its own size: at most the
// size it will be shown at on its screen, so that no picture larger than
// the screen is ever held whole. Returns the size unchanged to keep it.
struct PictureSize {
    int width = 0;
    int height = 0;
};
using DecodeTarget = std::function<PictureSize(PictureSize natural)>;

} // namespace parvell::win
