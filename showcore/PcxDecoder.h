#pragma once

#include "showcore/CoreDecoders.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace parvell::show {

// The fixed header that starts every ZSoft PCX file.
inline constexpr std::size_t kPcxHeaderSize = 128;

// True when the bytes start like a PCX file: the ZSoft marker, a known
// version and a known encoding. Only the first four bytes are looked at.
bool looksLikePcx(ByteSpan head);

struct PcxSize {
    int width = 0;
    int height = 0;
};

// The picture size the header announces; 0 x 0 when the header is not one
// we can decode.
PcxSize pcxImageSize(ByteSpan bytes);

// A PCX picture as the file holds it: palette pictures (1-bit in 1 to 4
// planes, 2- and 4-bit packed, 8-bit) keep their colour indexes and palette,
// so that a caller with an indexed picture type can keep them; 24- and
// 32-bit pictures come as RGBA.
struct PcxPicture {
    int width = 0;
    int height = 0;
    bool indexed = false;
    std::vector<std::uint8_t> indexes; // width x height, rows top to bottom
    std::vector<std::uint8_t> palette; // R, G, B for each colour an index may name
    RgbaImage rgba;                    // when not indexed
    bool hasAlpha = false;             // a fourth plane gave the alpha
    DecodeError error = DecodeError::None;
    std::string message;

    bool ok() const { return error == DecodeError::None && width > 0 && height > 0; }
};

// Decodes a whole PCX file, run-length encoded or raw. Every header field
// and length is checked against the file before use.
PcxPicture decodePcxPicture(ByteSpan bytes);

// The same, always as RGBA (palette pictures are opaque).
DecodeResult decodePcx(ByteSpan bytes);

} // namespace parvell::show
