#pragma once

#include "project/PictureFitting.h"

#include <QSize>
#include <QString>

namespace parvell::fitting {

// JPEG quality of a fitted photograph: no difference to see on a screen,
// a fraction of a camera's file.
inline constexpr int kJpegQuality = 90;

// The build's TPictureFitter. Reads the picture at `path` (a regular file
// of at most the decoders' file limit; nothing else is opened), applies its
// EXIF orientation and, when it is larger than `box`, writes it scaled to
// fit inside `box` (aspect ratio kept, Qt's smooth filter) as
// outputStem + ".jpg" or ".png" (chooseFitFormat). Any picture kind Qt can
// decode is fitted, also one the screensaver cannot show by itself (a WebP
// becomes a JPEG it can show); one that is no larger is left alone, so is
// one that cannot be decoded. Safe to call on several threads at once.
TFittedPicture fitPicture(const QString& path, const QSize& box, const QString& outputStem);

} // namespace parvell::fitting
