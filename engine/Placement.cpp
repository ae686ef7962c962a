#include "Placement.h"

namespace parvell::engine {

namespace {

QPoint origin(const QSize& size, const QSize& screen, bool center) {
    if (!center)
        return {0, 0};
    // Halves round towards the top-left, so odd leftovers fall right/below.
    return {(screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2};
}

QSize fitKeepingAspect(const QSize& picture, const QSize& screen) {
    QSize s = picture.scaled(screen, Qt::KeepAspectRatio);
    // A very thin picture must not vanish.
    return s.expandedTo(QSize(1, 1));
}

} // namespace

QRect placePicture(const QSize& picture, const QSize& screen, const PlacementOptions& options) {
    if (picture.isEmpty() || screen.isEmpty())
        return {};
    QSize size = picture;
    if (options.stretch) {
        size = options.keepAspect ? fitKeepingAspect(picture, screen) : screen;
    } else if (options.autoSize &&
               (picture.width() > screen.width() || picture.height() > screen.height())) {
        if (options.keepAspect)
            size = fitKeepingAspect(picture, screen);
        else
            size = picture.boundedTo(screen);
    }
    return {origin(size, screen, options.center), size};
}

QSize decodeBound(const QSize& picture, const QSize& screen, const PlacementOptions& options) {
    const QRect placed = placePicture(picture, screen, options);
    if (placed.isEmpty())
        return {};
    // Covering the placed size keeps both sides sharp when the aspect ratio
    // is not kept and one side is squeezed more than the other.
    const QSize cover = picture.scaled(placed.size(), Qt::KeepAspectRatioByExpanding);
    if (cover.width() >= picture.width() && cover.height() >= picture.height())
        return {};
    return cover;
}

} // namespace parvell::engine
