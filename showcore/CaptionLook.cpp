/*
 * Tells an engine how wide a caption's text may be, then turns the coverage it draws into a
 * finished RGBA image. Both steps derive their spacing from textHeight, so the same value must go
 * to both for the caption to fit its area. The backdrop comes from geometry alone, one pixel at a
 * time, and the text is blended over it.
 */
#include "showcore/CaptionLook.h"

#include <algorithm>
#include <cmath>

namespace parvell::show {

namespace {

// How much of pixel (x, y) lies inside a rectangle of w x h with corners
// rounded by `radius`, smoothed over one pixel.
float roundedCoverage(int x, int y, int w, int h, float radius) {
    const float px = float(x) + 0.5f, py = float(y) + 0.5f;
    // Finds the nearest point of the rectangle inset by `radius`, so only corner pixels measure a
    // diagonal distance. std::clamp needs radius to be at most half of w and h; captionImage's
    // height cap and side padding ensure that.
    const float cx = std::clamp(px, radius, float(w) - radius);
    const float cy = std::clamp(py, radius, float(h) - radius);
    const float distance = std::hypot(px - cx, py - cy);
    return std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
}

} // namespace

int captionTextWidthLimit(Size area, int textHeight) {
    return std::max(1,
                    area.width - 2 * captionMargin(textHeight) - 2 * captionPaddingX(textHeight));
}

RgbaImage captionImage(const TextCoverage& text, int textHeight) {
    if (text.isNull() || textHeight < 1)
        return {};
    const int padX = captionPaddingX(textHeight), padY = captionPaddingY(textHeight);
    const int width = text.width + 2 * padX, height = text.height + 2 * padY;
    RgbaImage out = makeRgbaImage(width, height);
    if (out.isNull())
        return out;
    const float radius = std::min(float(height) / 2.0f, float(textHeight) * kCaptionCornerRadius);
    // Text over backdrop, composed in straight alpha from the text's
    // coverage and the backdrop's shape.
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = out.row(y);
        for (int x = 0; x < width; ++x) {
            const int tx = x - padX, ty = y - padY;
            const bool inText = tx >= 0 && ty >= 0 && tx < text.width && ty < text.height;
            const float t =
                inText
                    ? float(text.coverage[std::size_t(ty) * std::size_t(text.width) + tx]) / 255.0f
                    : 0.0f;
            const float backdrop =
                kCaptionBackdropAlpha * roundedCoverage(x, y, width, height, radius);
            // Dividing by alpha keeps the colour straight: t = 0.5 over a 0.6 backdrop gives alpha
            // 0.8 and grey 0.655, stored as 167.
            const float alpha = t + backdrop * (1.0f - t);
            const float grey =
                alpha > 0.0f ? (t + kCaptionBackdropGrey * backdrop * (1.0f - t)) / alpha : 0.0f;
            const auto g = std::uint8_t(std::lround(std::clamp(grey, 0.0f, 1.0f) * 255.0f));
            row[x * 4 + 0] = g;
            row[x * 4 + 1] = g;
            row[x * 4 + 2] = g;
            row[x * 4 + 3] = std::uint8_t(std::lround(alpha * 255.0f));
        }
    }
    return out;
}

} // namespace parvell::show
