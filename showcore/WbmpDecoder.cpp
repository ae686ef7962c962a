#include "showcore/WbmpDecoder.h"

namespace parvell::show {

namespace {

// Reads a multi-byte integer: seven bits a byte, most significant first,
// the top bit set on every byte but the last. False when the bytes end
// first, the value grows past `limit`, or it takes more bytes than any
// 32-bit value needs (leading zero bytes would add nothing forever).
bool readMultiByte(ByteSpan bytes, std::size_t* at, std::uint32_t limit, std::uint32_t* value) {
    std::uint32_t v = 0;
    for (int used = 0; used < 5 && *at < bytes.size(); ++used) {
        const std::uint8_t b = bytes[(*at)++];
        v = v << 7 | (b & 0x7f);
        if (v > limit)
            return false;
        if (!(b & 0x80)) {
            *value = v;
            return true;
        }
    }
    return false;
}

} // namespace

DecodeResult decodeWbmp(ByteSpan bytes) {
    std::size_t at = 0;
    std::uint32_t type = 0;
    if (!readMultiByte(bytes, &at, 0xffff, &type) || type != 0)
        return decodeFailure(DecodeError::NotThisFormat,
                             "The file is not a WBMP picture of type 0");
    if (at >= bytes.size() || bytes[at] != 0)
        return decodeFailure(DecodeError::Unsupported,
                             "WBMP pictures with extension headers are not supported");
    ++at;
    std::uint32_t width = 0, height = 0;
    if (!readMultiByte(bytes, &at, kMaxWbmpSide, &width) ||
        !readMultiByte(bytes, &at, kMaxWbmpSide, &height))
        return decodeFailure(DecodeError::Damaged,
                             "The WBMP header gives no size, or one larger than " +
                                 std::to_string(kMaxWbmpSide) + " pixels a side");
    if (width == 0 || height == 0)
        return decodeFailure(DecodeError::Damaged, "The WBMP picture has no pixels");
    const std::size_t rowBytes = (width + 7) / 8;
    if ((bytes.size() - at) / rowBytes < height)
        return decodeFailure(DecodeError::Damaged, "The WBMP file is truncated");
    DecodeResult result;
    result.image = makeRgbaImage(int(width), int(height));
    if (result.image.isNull())
        return decodeFailure(DecodeError::TooLarge, "The WBMP picture of " + std::to_string(width) +
                                                        " x " + std::to_string(height) +
                                                        " pixels is too large");
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = bytes.data() + at + y * rowBytes;
        std::uint8_t* out = result.image.row(int(y));
        for (std::uint32_t x = 0; x < width; ++x, out += 4) {
            const std::uint8_t level = (in[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
            out[0] = out[1] = out[2] = level;
            out[3] = 255;
        }
    }
    return result;
}

} // namespace parvell::show
