#pragma once

// Placement is the engine core's (showcore/Placement.h); these take and give
// Qt's sizes and rectangles for the Qt engine.

#include <showcore/Placement.h>

#include <QRect>
#include <QSize>

namespace parvell::engine {

using PlacementOptions = show::PlacementOptions;

// Where a picture of `picture` pixels is drawn on a screen of `screen`
// pixels; see show::placePicture.
QRect placePicture(const QSize& picture, const QSize& screen, const PlacementOptions& options);

// The box a picture should be decoded to fit inside; an invalid size means
// "decode as it is". See show::decodeBound.
QSize decodeBound(const QSize& picture, const QSize& screen, const PlacementOptions& options);

} // namespace parvell::engine
