#pragma once

#include "showcore/CoreDecoders.h"

namespace parvell::show {

// Decodes a Targa file: uncompressed or run-length encoded; true colour of
// 15, 16, 24 or 32 bits, greyscale of 8 bits (16 with alpha), colour-mapped
// with 8- or 16-bit indexes into a map of 15-, 16-, 24- or 32-bit colours.
// The origin bits are honoured, so every picture comes out upright and
// left to right. Every length is checked against the file and against the
// picture's own size before use.
DecodeResult decodeTarga(ByteSpan bytes);

} // namespace parvell::show
