#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

namespace parvell::test {

// A picture that shows any loss of sharpness: stripes one and two cells
// wide in both directions, a fine checker, small text and colour ramps; a
// cell is `cell` pixels. One colour or soft gradients would look the same
// blurred or not.
QImage detailedPicture(const QSize& size, int cell = 1);

// What the screen should show: `picture` as its full decode, scaled
// smoothly by Qt into `placed` on a frame of `screen` filled with
// `background`. The reference that a shown picture is measured against.
QImage referenceFrame(const QImage& picture, const QSize& screen, const QRect& placed,
                      const QColor& background);

// Peak signal-to-noise ratio of `shown` against `reference` over `area`
// (the whole of both when empty), in decibels over the red, green and blue
// channels; 99 when they are the same. Sharp, in these tests, is over 35.
double psnr(const QImage& shown, const QImage& reference, const QRect& area = {});

} // namespace parvell::test
