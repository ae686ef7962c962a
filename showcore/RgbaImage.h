#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace parvell::show {

// A decoded picture as both engines hand it to OpenGL: rows top to bottom,
// four bytes a pixel in R, G, B, A order, alpha not premultiplied.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool isNull() const { return width <= 0 || height <= 0; }
    std::uint8_t* row(int y) { return pixels.data() + std::size_t(y) * std::size_t(width) * 4; }
    const std::uint8_t* row(int y) const {
        return pixels.data() + std::size_t(y) * std::size_t(width) * 4;
    }
};

// The most one decoded picture may take. A header can claim any size; this
// keeps a hostile or damaged file from asking for gigabytes, and matches the
// bound the Qt side puts on its own decoders.
constexpr std::size_t kMaxRgbaBytes = std::size_t(128) << 20;

// A width x height picture filled with transparent black; a null picture
// when a side is not positive or the pixels would take more than
// kMaxRgbaBytes.
RgbaImage makeRgbaImage(int width, int height);

} // namespace parvell::show
