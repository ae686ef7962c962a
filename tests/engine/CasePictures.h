#pragma once

#include "ScreensaverFixture.h"

#include "cases/CaptionCases.h"
#include "cases/PlacementCases.h"

#include <QColor>
#include <QImage>

namespace parvell::test {

QColor toColor(const Rgb& rgb);

// The pictures of the shared cases, painted pixel for pixel as the
// tables describe them.
QImage quarteredImage(const QuarteredPicture& picture);
// As a PNG, so that no colour is changed on the way.
FixturePicture quarteredPicture(const QString& name, const QuarteredPicture& picture);
// A caption row's picture under the row's name: a JPEG carrying the row's
// EXIF date when it has one, a PNG otherwise.
FixturePicture captionPicture(const CaptionCase& c);

} // namespace parvell::test
