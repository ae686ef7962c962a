/*
 * Puts an image under shared ownership and describes its pixels with a view.
 */
#include "showcore/Slide.h"

namespace parvell::show {

SharedPixels sharePixels(RgbaImage image) {
    if (image.isNull())
        return {};
    auto owner = std::make_shared<const RgbaImage>(std::move(image));
    SharedPixels shared;
    shared.view = {owner->pixels.data(), owner->width, owner->height,
                   std::ptrdiff_t(owner->width) * 4, PixelOrder::Rgba};
    // Moves only the pointer; the pixels stay where the view points.
    shared.owner = std::move(owner);
    return shared;
}

} // namespace parvell::show
