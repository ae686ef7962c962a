#pragma once

#include <showcore/Placement.h>
#include <showcore/RgbaImage.h>

namespace parvell::win {

// One picture as a screen shows it: the whole frame (the picture composed
// over the background), where on the frame the picture lies (the part that
// pans and zooms; empty for a frame of text) and its caption, an image of
// straight alpha at (captionX, captionY) of the frame (null for none).
struct ScreenPicture {
    show::RgbaImage frame;
    show::Rect placed;
    show::RgbaImage caption;
    int captionX = 0;
    int captionY = 0;
};

} // namespace parvell::win
