#pragma once

#include "showcore/CoreDecoders.h"

namespace parvell::show {

// The largest width or height a WBMP file may give. The format was made for
// the small screens of mobile phones; a side beyond this is damage.
inline constexpr int kMaxWbmpSide = 16384;

// Decodes a WBMP file of type 0, the only type in use: a type and a fixed
// header field of zero, width and height as multi-byte integers, then rows
// of one bit a pixel, the leftmost in the high bit, each row padded to a
// whole byte; 1 is white, 0 black. Bytes after the last row are ignored.
DecodeResult decodeWbmp(ByteSpan bytes);

} // namespace parvell::show
