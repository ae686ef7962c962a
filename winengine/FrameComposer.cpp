#include "FrameComposer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace parvell::win {

namespace {

// How one destination pixel along an axis is made of source pixels.
struct Taps {
    int first = 0; // index into `weights`' source range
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
        for (int d = from; d < to; ++d) {
            Taps t;
            t.first = int(weights.size());
            if (scale > 1.0) {
                // Shrinking: the average over the source span this pixel covers.
                const double a = d * scale, b = (d + 1) * scale;
                const int i0 = int(std::floor(a)), i1 = std::min(src, int(std::ceil(b)));
                t.start = i0;
                std::vector<double> w;
                for (int i = i0; i < i1; ++i)
                    w.push_back(std::min<double>(i + 1, b) - std::max<double>(i, a));
                add(t, w);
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
                std::vector<double> w{1.0 - f};
                if (f > 0)
                    w.push_back(f);
                add(t, w);
            }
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

} // namespace

show::RgbaImage composeFrame(const show::RgbaImage& picture, show::Size frame, show::Rect place,
                             std::uint32_t backgroundArgb) {
    show::RgbaImage out = show::makeRgbaImage(frame.width, frame.height);
    if (out.isNull())
        return out;
    const std::uint8_t bg[4] = {std::uint8_t(backgroundArgb >> 16),
                                std::uint8_t(backgroundArgb >> 8), std::uint8_t(backgroundArgb),
                                255};
    for (std::size_t i = 0; i < out.pixels.size(); i += 4)
        std::copy(bg, bg + 4, &out.pixels[i]);
    if (picture.isNull() || place.isEmpty())
        return out;

    // Only the part of the placed rectangle that lies on the frame is made.
    const int x0 = std::max(0, place.x), x1 = std::min(frame.width, place.x + place.width);
    const int y0 = std::max(0, place.y), y1 = std::min(frame.height, place.y + place.height);
    if (x0 >= x1 || y0 >= y1)
        return out;
    const Axis across(picture.width, place.width, x0 - place.x, x1 - place.x);
    const Axis down(picture.height, place.height, y0 - place.y, y1 - place.y);

    // Rows first, into a strip only as wide as the visible part; source
    // rows no destination row reads are skipped.
    const int stripWidth = x1 - x0;
    const int rowLo = down.taps.front().start;
    const int rowHi = down.taps.back().start + down.taps.back().count;
    std::vector<std::uint8_t> strip(std::size_t(stripWidth) * std::size_t(rowHi - rowLo) * 4);
    for (int sy = rowLo; sy < rowHi; ++sy) {
        const std::uint8_t* src = picture.row(sy);
        std::uint8_t* dst = &strip[std::size_t(sy - rowLo) * std::size_t(stripWidth) * 4];
        for (int x = 0; x < stripWidth; ++x) {
            const Taps& t = across.taps[std::size_t(x)];
            unsigned acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < t.count; ++k) {
                const unsigned w = unsigned(across.weights[std::size_t(t.first + k)]);
                const std::uint8_t* p = src + std::size_t(t.start + k) * 4;
                for (int c = 0; c < 4; ++c)
                    acc[c] += p[c] * w;
            }
            for (int c = 0; c < 4; ++c)
                dst[x * 4 + c] = std::uint8_t((acc[c] + 32768) >> 16);
        }
    }
    for (int y = y0; y < y1; ++y) {
        const Taps& t = down.taps[std::size_t(y - y0)];
        std::uint8_t* dst = out.row(y) + std::size_t(x0) * 4;
        for (int x = 0; x < stripWidth; ++x) {
            unsigned acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < t.count; ++k) {
                const unsigned w = unsigned(down.weights[std::size_t(t.first + k)]);
                const std::uint8_t* p =
                    &strip[(std::size_t(t.start + k - rowLo) * std::size_t(stripWidth) + x) * 4];
                for (int c = 0; c < 4; ++c)
                    acc[c] += p[c] * w;
            }
            const unsigned a = (acc[3] + 32768) >> 16;
            for (int c = 0; c < 3; ++c) {
                const unsigned v = (acc[c] + 32768) >> 16;
                dst[x * 4 + c] = std::uint8_t((v * a + dst[x * 4 + c] * (255 - a) + 127) / 255);
            }
            dst[x * 4 + 3] = 255;
        }
    }
    return out;
}

} // namespace parvell::win
