#include "showcore/FrameComposer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace parvell::show {

namespace {

// How one destination pixel along an axis is made of source pixels.
struct Taps {
    int first = 0; // index into `weights`
    int count = 0;
    int start = 0; // first source pixel
};

// For destination pixels [from, to) of a `dst`-long run over `src` source
// pixels: which source pixels each one takes and by how much (16.16
// fixed point, summing to 65536).
struct Axis {
    std::vector<Taps> taps;
    std::vector<int> weights;

    Axis(int src, int dst, int from, int to) {
        taps.reserve(std::size_t(std::max(0, to - from)));
        const double scale = double(src) / double(dst);
        std::vector<double> w;
        for (int d = from; d < to; ++d) {
            Taps t;
            t.first = int(weights.size());
            w.clear();
            if (scale > 1.0) {
                // Shrinking: the average over the source span this pixel covers.
                const double a = d * scale, b = (d + 1) * scale;
                const int i0 = int(std::floor(a)), i1 = std::min(src, int(std::ceil(b)));
                t.start = i0;
                for (int i = i0; i < i1; ++i)
                    w.push_back(std::min<double>(i + 1, b) - std::max<double>(i, a));
            } else {
                // Enlarging (or the same size): between the two nearest.
                const double c = (d + 0.5) * scale - 0.5;
                int i0 = int(std::floor(c));
                double f = c - i0;
                if (i0 < 0) {
                    i0 = 0;
                    f = 0;
                }
                if (i0 >= src - 1) {
                    i0 = src - 1;
                    f = 0;
                }
                t.start = i0;
                w.push_back(1.0 - f);
                if (f > 0)
                    w.push_back(f);
            }
            add(t, w);
            taps.push_back(t);
        }
    }

private:
    void add(Taps& t, const std::vector<double>& w) {
        double sum = 0;
        for (double v : w)
            sum += v;
        int total = 0;
        for (std::size_t i = 0; i < w.size(); ++i) {
            int v = int(std::lround(w[i] / sum * 65536.0));
            if (i + 1 == w.size())
                v = 65536 - total;
            weights.push_back(v);
            total += v;
        }
        t.count = int(w.size());
    }
};

// Where red, green, blue and alpha are in a pixel of `order`.
struct Channels {
    int c[4];
};
Channels channelsOf(PixelOrder order) {
    return order == PixelOrder::Rgba ? Channels{{0, 1, 2, 3}} : Channels{{2, 1, 0, 3}};
}

// Rows are whole 32-bit words apart in both engines' frames, so a pixel is
// filled as one word.
void fillRow(std::uint8_t* row, int from, int to, const std::uint8_t pixel[4]) {
    if (from >= to)
        return;
    std::uint32_t word;
    std::memcpy(&word, pixel, 4);
    std::fill_n(reinterpret_cast<std::uint32_t*>(row) + from, to - from, word);
}

// `rgba` (red, green, blue, alpha) over the background pixel at `dst`.
void blend(std::uint8_t* dst, const unsigned rgba[4], const Channels& out, bool opaque) {
    if (opaque || rgba[3] >= 255) {
        for (int k = 0; k < 3; ++k)
            dst[out.c[k]] = std::uint8_t(rgba[k]);
    } else {
        const unsigned a = rgba[3];
        for (int k = 0; k < 3; ++k)
            dst[out.c[k]] = std::uint8_t((rgba[k] * a + dst[out.c[k]] * (255 - a) + 127) / 255);
    }
    dst[3] = 255;
}

// The picture drawn 1:1 at `at` over the rows [y0, y1) and columns
// [x0, x1) of the frame.
void copyPicture(const PixelView& picture, bool opaque, int atX, int atY, const FramePixels& frame,
                 int x0, int x1, int y0, int y1) {
    const Channels in = channelsOf(picture.order), out = channelsOf(frame.order);
    const bool sameOrder = picture.order == frame.order;
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* src =
            picture.pixels + std::ptrdiff_t(y - atY) * picture.bytesPerRow + (x0 - atX) * 4;
        std::uint8_t* dst = frame.pixels + std::ptrdiff_t(y) * frame.bytesPerRow + x0 * 4;
        if (opaque && sameOrder) {
            std::memcpy(dst, src, std::size_t(x1 - x0) * 4);
            for (int x = 0; x < x1 - x0; ++x)
                dst[x * 4 + 3] = 255;
            continue;
        }
        for (int x = 0; x < x1 - x0; ++x) {
            const std::uint8_t* p = src + x * 4;
            const unsigned rgba[4] = {p[in.c[0]], p[in.c[1]], p[in.c[2]], p[in.c[3]]};
            blend(dst + x * 4, rgba, out, opaque);
        }
    }
}

// The picture scaled into `target`, over the visible rows [y0, y1) and
// columns [x0, x1). Rows first, into a strip only as wide as the visible
// part; source rows no destination row reads are skipped.
void scalePicture(const PixelView& picture, bool opaque, const Rect& target,
                  const FramePixels& frame, int x0, int x1, int y0, int y1) {
    const Axis across(picture.width, target.width, x0 - target.x, x1 - target.x);
    const Axis down(picture.height, target.height, y0 - target.y, y1 - target.y);
    const Channels in = channelsOf(picture.order), out = channelsOf(frame.order);
    const int stripWidth = x1 - x0;
    const int rowLo = down.taps.front().start;
    const int rowHi = down.taps.back().start + down.taps.back().count;
    // Kept in red, green, blue, alpha order.
    std::vector<std::uint8_t> strip(std::size_t(stripWidth) * std::size_t(rowHi - rowLo) * 4);
    for (int sy = rowLo; sy < rowHi; ++sy) {
        const std::uint8_t* src = picture.pixels + std::ptrdiff_t(sy) * picture.bytesPerRow;
        std::uint8_t* dst = &strip[std::size_t(sy - rowLo) * std::size_t(stripWidth) * 4];
        for (int x = 0; x < stripWidth; ++x) {
            const Taps& t = across.taps[std::size_t(x)];
            unsigned acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < t.count; ++k) {
                const unsigned w = unsigned(across.weights[std::size_t(t.first + k)]);
                const std::uint8_t* p = src + std::size_t(t.start + k) * 4;
                for (int c = 0; c < 4; ++c)
                    acc[c] += p[in.c[c]] * w;
            }
            for (int c = 0; c < 4; ++c)
                dst[x * 4 + c] = std::uint8_t((acc[c] + 32768) >> 16);
        }
    }
    for (int y = y0; y < y1; ++y) {
        const Taps& t = down.taps[std::size_t(y - y0)];
        std::uint8_t* dst = frame.pixels + std::ptrdiff_t(y) * frame.bytesPerRow + x0 * 4;
        for (int x = 0; x < stripWidth; ++x) {
            unsigned acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < t.count; ++k) {
                const unsigned w = unsigned(down.weights[std::size_t(t.first + k)]);
                const std::uint8_t* p =
                    &strip[(std::size_t(t.start + k - rowLo) * std::size_t(stripWidth) + x) * 4];
                for (int c = 0; c < 4; ++c)
                    acc[c] += p[c] * w;
            }
            unsigned rgba[4];
            for (int c = 0; c < 4; ++c)
                rgba[c] = (acc[c] + 32768) >> 16;
            blend(dst + x * 4, rgba, out, opaque);
        }
    }
}

} // namespace

void composeFrame(const PixelView& picture, bool opaque, Rect target, const FramePixels& frame,
                  RgbColor background) {
    if (frame.isNull())
        return;
    const Channels out = channelsOf(frame.order);
    std::uint8_t bg[4];
    bg[out.c[0]] = background.r;
    bg[out.c[1]] = background.g;
    bg[out.c[2]] = background.b;
    bg[3] = 255;

    // Only the part of the target that lies on the frame is made.
    const bool drawn =
        picture.pixels && picture.width > 0 && picture.height > 0 && !target.isEmpty();
    const int x0 = std::max(0, target.x), x1 = std::min(frame.width, target.x + target.width);
    const int y0 = std::max(0, target.y), y1 = std::min(frame.height, target.y + target.height);
    const bool visible = drawn && x0 < x1 && y0 < y1;

    // An opaque picture covers its part: only the rest is background.
    for (int y = 0; y < frame.height; ++y) {
        std::uint8_t* row = frame.pixels + std::ptrdiff_t(y) * frame.bytesPerRow;
        if (visible && opaque && y >= y0 && y < y1) {
            fillRow(row, 0, x0, bg);
            fillRow(row, x1, frame.width, bg);
        } else {
            fillRow(row, 0, frame.width, bg);
        }
    }
    if (!visible)
        return;
    if (picture.width == target.width && picture.height == target.height)
        copyPicture(picture, opaque, target.x, target.y, frame, x0, x1, y0, y1);
    else
        scalePicture(picture, opaque, target, frame, x0, x1, y0, y1);
}

void drawOver(const PixelView& image, int x, int y, const FramePixels& frame) {
    if (frame.isNull() || !image.pixels || image.width <= 0 || image.height <= 0)
        return;
    const std::int64_t x0 = std::max<std::int64_t>(0, x), y0 = std::max<std::int64_t>(0, y);
    const std::int64_t x1 = std::min<std::int64_t>(frame.width, std::int64_t(x) + image.width);
    const std::int64_t y1 = std::min<std::int64_t>(frame.height, std::int64_t(y) + image.height);
    if (x0 < x1 && y0 < y1)
        copyPicture(image, false, x, y, frame, int(x0), int(x1), int(y0), int(y1));
}

} // namespace parvell::show
