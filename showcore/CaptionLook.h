#pragma once

// How a caption looks, the same in both engines: white text in a semibold
// face, on one line, on a dark translucent backdrop with rounded corners,
// so that it reads on any picture. The engines draw only the text's
// coverage with their own fonts; the core lays the backdrop under it.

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

} // namespace parvell::show
