#pragma once

// How a caption looks, the same in both engines: white text in a semibold
// face, on one line, on a dark translucent backdrop with rounded corners,
// so that it reads on any picture. The engines draw only the text's
// coverage with their own fonts; the core lays the backdrop under it.

#include "showcore/Placement.h"
#include "showcore/RgbaImage.h"

#include <cstdint>
#include <vector>

namespace parvell::show {

// How much of the picture the backdrop hides: dark enough for white text
// on white snow, light enough that the picture still shows through.
constexpr float kCaptionBackdropAlpha = 0.6f;
// The backdrop's grey, 0 black to 1 white.
constexpr float kCaptionBackdropGrey = 0.08f;
// The corners' radius as a part of the text height (at most half the
// caption's height).
constexpr float kCaptionCornerRadius = 0.5f;

// The space between the text and the backdrop's edge, in pixels, for text
// `textHeight` pixels tall.
constexpr int captionPaddingX(int textHeight) {
    return textHeight / 2 > 2 ? textHeight / 2 : 2;
}
constexpr int captionPaddingY(int textHeight) {
    return textHeight / 4 > 1 ? textHeight / 4 : 1;
}
// The space between a caption and the edges of its area: about half the
// text height.
constexpr int captionMargin(int textHeight) {
    return (textHeight + 1) / 2;
}

// A caption's text as an engine draws it: how much of each pixel the
// text covers, 0 to 255, rows top to bottom, one line as tall as the
// font's line.
struct TextCoverage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
    bool isNull() const { return width <= 0 || height <= 0; }
};

// The widest a caption's text may be in an area `area` wide and high (its
// picture's part of the screen, see captionArea), so that the caption,
// margins included, stays in it: engines end longer text in an ellipsis.
int captionTextWidthLimit(Size area, int textHeight);

// The caption: the text in white over the backdrop, straight alpha; null
// for empty text.
RgbaImage captionImage(const TextCoverage& text, int textHeight);

} // namespace parvell::show
