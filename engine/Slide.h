#pragma once

#include <QImage>
#include <QMetaType>
#include <QPoint>
#include <QRect>

namespace parvell::engine {

// One picture ready for the screen: the frame composed to the screen's
// size, where on it the picture lies (pan and zoom move inside that), and
// its caption with the caption's top-left corner on the frame. A frame
// that is no picture (a message) has no placed rectangle and is never
// faded in, panned or zoomed.
struct Slide {
    Slide() = default;
    // A frame that is not a picture.
    Slide(const QImage& frame) : frame(frame) {} // NOLINT: a frame is a slide

    QImage frame;
    QRect placed;
    QImage caption; // ARGB32, straight alpha; null: none
    QPoint captionAt;

    bool isPicture() const { return !placed.isEmpty(); }
};

} // namespace parvell::engine

Q_DECLARE_METATYPE(parvell::engine::Slide)
