#pragma once

#include <cstddef>
#include <cstdint>

namespace parvell::show {

// The order of the four bytes of a pixel in memory.
enum class PixelOrder {
    Rgba, // RgbaImage, QImage::Format_RGBA8888
    Bgra, // QImage::Format_RGB32 and ARGB32 on little-endian machines
};

// Pixels someone else owns, read only during the call they are passed to.
struct PixelView {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t bytesPerRow = 0; // at least width * 4
    PixelOrder order = PixelOrder::Rgba;
};

struct RgbColor {
    std::uint8_t r = 0, g = 0, b = 0;
};

} // namespace parvell::show
