#pragma once

#include "showcore/CoreDecoders.h"

namespace parvell::show {

// How a camera says its picture is to be turned for showing, as the EXIF
// orientation tag numbers it: 1 as stored, 2 mirrored left to right, 3 half
// a turn, 4 mirrored top to bottom, 5 mirrored along the diagonal from the
// top left, 6 a quarter turn clockwise, 7 mirrored along the other
// diagonal, 8 a quarter turn anticlockwise.
enum class ExifOrientation {
    Normal = 1,
    Mirror = 2,
    Rotate180 = 3,
    Flip = 4,
    Transpose = 5,
    Rotate90 = 6,
    Transverse = 7,
    Rotate270 = 8,
};

// The orientation a JPEG file's EXIF block (its first APP1 segment that
// starts "Exif") gives in its first image directory, in either byte order.
// Normal when the file has no such block or tag, or a value outside 1..8.
// Only the segments before the image data are looked at, and every offset
// is checked against the segment it lies in.
ExifOrientation readJpegExifOrientation(ByteSpan jpeg);

// The same for a bare EXIF (TIFF-structured) block, "II*\0" or "MM\0*"
// first, as an APP1 segment holds it after its "Exif\0\0".
ExifOrientation readExifBlockOrientation(ByteSpan tiff);

// The picture turned and mirrored so that it shows the right way up. Turns
// by a quarter swap width and height.
RgbaImage applyExifOrientation(const RgbaImage& image, ExifOrientation orientation);

} // namespace parvell::show
