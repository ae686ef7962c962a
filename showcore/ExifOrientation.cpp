/*
 * Reads the orientation number from an EXIF block and rebuilds a picture's pixels to match such a
 * number. The JPEG reader only locates the block and hands it on to the block reader, which goes
 * from header to first directory to tag; a failure on the way gives Normal, so callers see no
 * separate error. Applying is independent of reading and pulls each output pixel from its stored
 * position.
 */
#include "showcore/ExifOrientation.h"

#include "showcore/ExifBlock.h"

#include <cstring>

namespace parvell::show {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;

} // namespace

ExifOrientation readExifBlockOrientation(ByteSpan tiff) {
    const std::optional<TiffBlock> block = TiffBlock::open(tiff);
    if (!block)
        return ExifOrientation::Normal;
    const std::optional<std::size_t> ifd0 = block->firstDirectory();
    if (!ifd0)
        return ExifOrientation::Normal;
    const std::optional<TiffBlock::Entry> entry = block->find(*ifd0, kOrientationTag);
    // A SHORT with a count of one sits in the first two bytes of the value
    // field, in the block's byte order.
    if (!entry || entry->type != TiffBlock::kShort || entry->count < 1)
        return ExifOrientation::Normal;
    // In a big-endian block the field 00 06 00 00 gives 6 here; read as a u32 it would give
    // 0x00060000.
    const int value = block->u16(entry->at + 8);
    return value >= 1 && value <= 8 ? ExifOrientation(value) : ExifOrientation::Normal;
}

ExifOrientation readJpegExifOrientation(ByteSpan jpeg) {
    const ByteSpan block = findJpegExifBlock(jpeg);
    return block.empty() ? ExifOrientation::Normal : readExifBlockOrientation(block);
}

RgbaImage applyExifOrientation(const RgbaImage& image, ExifOrientation orientation) {
    const int o = int(orientation);
    if (image.isNull() || o <= 1 || o > 8)
        return image;
    const int w = image.width, h = image.height;
    // Values 5 to 8 exchange the axes: a 4x3 picture comes out 3x4. There ox stays below h and oy
    // below w, which keeps ix and iy inside the stored picture.
    const bool swaps = o >= 5;
    RgbaImage out = makeRgbaImage(swaps ? h : w, swaps ? w : h);
    // For each pixel shown, the stored pixel it comes from.
    for (int oy = 0; oy < out.height; ++oy) {
        std::uint8_t* dst = out.row(oy);
        for (int ox = 0; ox < out.width; ++ox, dst += 4) {
            int ix = ox, iy = oy;
            switch (orientation) {
            case ExifOrientation::Mirror:
                ix = w - 1 - ox;
                break;
            case ExifOrientation::Rotate180:
                ix = w - 1 - ox;
                iy = h - 1 - oy;
                break;
            case ExifOrientation::Flip:
                iy = h - 1 - oy;
                break;
            case ExifOrientation::Transpose:
                ix = oy;
                iy = ox;
                break;
            // With w = 4 and h = 3, output (0,0) takes stored (0,2): the bottom left corner moves
            // to the top left.
            case ExifOrientation::Rotate90:
                ix = oy;
                iy = h - 1 - ox;
                break;
            case ExifOrientation::Transverse:
                ix = w - 1 - oy;
                iy = h - 1 - ox;
                break;
            case ExifOrientation::Rotate270:
                ix = w - 1 - oy;
                iy = ox;
                break;
            case ExifOrientation::Normal:
                break;
            }
            std::memcpy(dst, image.row(iy) + std::size_t(ix) * 4, 4);
        }
    }
    return out;
}

} // namespace parvell::show
