#pragma once

#include <showcore/RgbaImage.h>

#include <string>

namespace parvell::win {

// A caption as an image of straight alpha: `text` on one line in white, in
// a font whose characters are `textHeight` pixels tall, on a dark
// translucent rounded backdrop, so that it reads on any picture. Text
// wider than `maxWidth` pixels (backdrop included) ends in an ellipsis.
// Null for empty text or when GDI cannot draw it.
show::RgbaImage drawCaption(const std::wstring& text, int textHeight, int maxWidth);

} // namespace parvell::win
