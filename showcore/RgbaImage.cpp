/*
 * Allocates decoded pictures within the size limit.
 */
#include "showcore/RgbaImage.h"

namespace parvell::show {

RgbaImage makeRgbaImage(int width, int height) {
    RgbaImage image;
    if (width <= 0 || height <= 0)
        return image;
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    // Dividing back exposes a product that wrapped around where size_t has 32 bits, before the
    // limit is compared.
    if (bytes / 4 / std::size_t(width) != std::size_t(height) || bytes > kMaxRgbaBytes)
        return image;
    image.width = width;
    image.height = height;
    image.pixels.assign(bytes, 0);
    return image;
}

} // namespace parvell::show
