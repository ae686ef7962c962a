#pragma once

#include "showcore/PixelView.h"
#include "showcore/Placement.h"
#include "showcore/RgbaImage.h"

#include <memory>

namespace parvell::show {

// Pixels and whatever keeps them alive: an RgbaImage, or the engine's own
// image type (a QImage on Linux), so that a frame reaches the screen
// without a copy. Copies share the pixels; nobody writes them once shared.
struct SharedPixels {
    PixelView view;
    std::shared_ptr<const void> owner;

    bool isNull() const { return !view.pixels || view.width <= 0 || view.height <= 0; }
    int width() const { return view.width; }
    int height() const { return view.height; }
};

// Takes the image over; null for a null image.
SharedPixels sharePixels(RgbaImage image);

// One picture ready for the screen, the same on both engines: the frame
// composed to the screen's size, caption and all, and where on it the
// picture lies (pan and zoom move inside that; empty for a frame that is
// no picture, such as a message, which never fades in, pans or zooms).
// The caption is part of the frame's pixels, so that it goes wherever its
// picture goes; `caption` says only where it was drawn (empty: none), for
// a canvas that draws just the parts of a frame that are not background.
struct Slide {
    SharedPixels frame;
    Rect placed;
    Rect caption;

    bool isPicture() const { return !placed.isEmpty(); }
};

} // namespace parvell::show
