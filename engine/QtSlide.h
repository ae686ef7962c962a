#pragma once

// The core's slides (showcore/Slide.h) made of Qt images and seen as them,
// without copying pixels either way.

#include <showcore/Slide.h>

#include <QColor>
#include <QImage>
#include <QMetaType>
#include <QPoint>
#include <QRect>

namespace parvell::engine {

// Shares a 32-bit image's pixels (Format_RGB32, ARGB32, RGBA8888; others
// are converted first); null for a null image.
show::SharedPixels sharedPixels(const QImage& image);

// The pixels as an image over the same memory, valid while `pixels` is:
// Format_RGB32 / ARGB32 for Bgra, RGBA8888 for Rgba (alpha straight).
QImage imageOf(const show::SharedPixels& pixels);

// A slide of a composed frame and where on it the picture lies (empty: a
// frame that is no picture).
show::Slide slideOf(const QImage& frame, const QRect& placed = {});

QRect qtRect(const show::Rect& r);
// A colour as the core keeps it: 0xAARRGGBB.
inline QColor qtColor(std::uint32_t argb) {
    return QColor::fromRgba(argb);
}
show::Rect coreRect(const QRect& r);
// The core's text colour on a plain background (showcore/TextColour.h).
QColor textColourOn(const QColor& background);

} // namespace parvell::engine

Q_DECLARE_METATYPE(parvell::show::Slide)
