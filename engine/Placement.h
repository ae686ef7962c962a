#pragma once

#include <QRect>
#include <QSize>

namespace parvell::engine {

// The show options that decide where a picture lands on the screen.
struct PlacementOptions {
    bool center = false;
    bool autoSize = false;
    bool stretch = false;
    bool keepAspect = false;
};

// Where a picture of `picture` pixels is drawn on a screen of `screen`
// pixels. The rectangle may reach outside the screen (a large picture at
// natural size is cropped). Stretch wins over AutoSize.
QRect placePicture(const QSize& picture, const QSize& screen, const PlacementOptions& options);

// The box a picture of `picture` pixels should be decoded to fit inside
// (keeping its aspect ratio) so that no more pixels are held than the
// screen shows, yet none need scaling up again: an invalid size means
// "decode as it is".
QSize decodeBound(const QSize& picture, const QSize& screen, const PlacementOptions& options);

} // namespace parvell::engine
