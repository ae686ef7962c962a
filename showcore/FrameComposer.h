#pragma once

#include "showcore/PixelView.h"
#include "showcore/Placement.h"

#include <cstddef>
#include <cstdint>

namespace parvell::show {

// A frame's pixels to write: rows top to bottom, four bytes a pixel in
// `order`, alpha (the fourth byte) always written 255.
struct FramePixels {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t bytesPerRow = 0;
    PixelOrder order = PixelOrder::Rgba;
    bool isNull() const { return !pixels || width <= 0 || height <= 0; }
};

// A whole screen's frame, the same on both engines: the background, and
// `picture` (straight alpha, either byte order) drawn into `target`, which
// may reach past the frame's edges (that part is cropped), blended over
// the background by its alpha; a picture without alpha is `opaque`, which
// saves the blending. A picture of the target's size is copied as it is;
// otherwise shrinking averages the pixels each covers and enlarging
// interpolates between neighbours.
void composeFrame(const PixelView& picture, bool opaque, Rect target, const FramePixels& frame,
                  RgbColor background);

// `image` (straight alpha, either byte order) laid over the frame as it is,
// its top-left corner at (x, y), blended by its alpha; what reaches past
// the frame's edges is cropped. How a caption becomes part of its frame.
void drawOver(const PixelView& image, int x, int y, const FramePixels& frame);

} // namespace parvell::show
