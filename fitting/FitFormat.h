#pragma once

#include "project/PictureFitting.h"

#include <QImage>

namespace parvell::fitting {

// The format a fitted copy is stored in, decided by the picture's content:
// PNG keeps transparency and the sharp edges of drawings, screenshots and
// other computer-made pictures; JPEG makes photographs small.
//  - transparency in use (a pixel not fully opaque): PNG;
//  - a picture from a lossy source (a JPEG): JPEG, its pixels are already
//    a photograph's;
//  - otherwise (a lossless source) PNG when the picture has few colours
//    (at most kFewColours) or mostly runs of one colour (at least half the
//    pixels the same as their left neighbour, as flat areas are), else JPEG.
// `image` is the picture before scaling.
TFitFormat chooseFitFormat(const QImage& image, bool lossySource);

inline constexpr int kFewColours = 256;

} // namespace parvell::fitting
