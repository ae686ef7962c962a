/*
 * Converts pictures, rectangles and colours between Qt's types and the core's. slideOf() wraps a
 * frame through sharedPixels(), which ties the pixels' lifetime to a reference-counted image;
 * imageOf() views such pixels again without taking a share in them. An empty rectangle becomes the
 * default one in either direction.
 */
#include "QtSlide.h"

#include <showcore/TextColour.h>

#include <memory>

namespace parvell::engine {

show::SharedPixels sharedPixels(const QImage& image) {
    if (image.isNull())
        return {};
    // Copying a QImage only shares its data; new pixel memory is made only by the conversion
    // below.
    QImage pixels = image;
    show::PixelOrder order = show::PixelOrder::Bgra;
    switch (pixels.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        break;
    case QImage::Format_RGBA8888:
        order = show::PixelOrder::Rgba;
        break;
    default:
        // RGB888, for example, becomes RGB32 and premultiplied ARGB becomes ARGB32, so the Bgra
        // order set above holds for both.
        pixels = pixels.convertToFormat(pixels.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                 : QImage::Format_RGB32);
        break;
    }
    auto owner = std::make_shared<const QImage>(std::move(pixels));
    show::SharedPixels shared;
    // constBits() of a const image never detaches: the pixels stay where
    // they are for as long as the owner lives.
    shared.view = {owner->constBits(), owner->width(), owner->height(),
                   std::ptrdiff_t(owner->bytesPerLine()), order};
    // Moved only after the view is filled, since the view is read through this pointer.
    shared.owner = std::move(owner);
    return shared;
}

QImage imageOf(const show::SharedPixels& pixels) {
    if (pixels.isNull())
        return {};
    const show::PixelView& v = pixels.view;
    // Made over const memory, the image is read-only: writing to it copies the pixels first.
    return QImage(v.pixels, v.width, v.height, qsizetype(v.bytesPerRow),
                  v.order == show::PixelOrder::Rgba ? QImage::Format_RGBA8888
                                                    : QImage::Format_ARGB32);
}

QRect qtRect(const show::Rect& r) {
    return r.isEmpty() ? QRect() : QRect(r.x, r.y, r.width, r.height);
}

QColor textColourOn(const QColor& background) {
    const QColor rgb = background.toRgb();
    const show::RgbColor text = show::textColourOn(
        {std::uint8_t(rgb.red()), std::uint8_t(rgb.green()), std::uint8_t(rgb.blue())});
    return QColor(text.r, text.g, text.b);
}

show::Rect coreRect(const QRect& r) {
    return r.isEmpty() ? show::Rect{} : show::Rect{r.x(), r.y(), r.width(), r.height()};
}

show::Slide slideOf(const QImage& frame, const QRect& placed) {
    show::Slide slide;
    slide.frame = sharedPixels(frame);
    slide.placed = coreRect(placed);
    return slide;
}

} // namespace parvell::engine
