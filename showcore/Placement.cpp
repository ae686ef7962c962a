/*
 * Works out where a picture lands on a screen, how large it needs to be decoded for that, and
 * which part of it is visible. placePicture picks a size from the options and then a position;
 * decodeBound builds on its result, so both follow the same choice of options. Products and edge
 * sums are taken in 64 bits, since they can exceed an int.
 */
#include "showcore/Placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace parvell::show {

namespace {

Rect placed(const Size& size, const Size& screen, bool center) {
    if (!center)
        return {0, 0, size.width, size.height};
    // Halves round towards the top-left, so odd leftovers fall right/below.
    return {(screen.width - size.width) / 2, (screen.height - size.height) / 2, size.width,
            size.height};
}

Size fitKeepingAspect(const Size& picture, const Size& screen) {
    const Size s = scaleKeepingAspect(picture, screen, false);
    // A very thin picture must not vanish.
    return {std::max(s.width, 1), std::max(s.height, 1)};
}

} // namespace

Size scaleKeepingAspect(const Size& size, const Size& box, bool expand) {
    // A side of zero has no aspect ratio and would divide by zero below.
    if (size.width == 0 || size.height == 0)
        return box;
    // The width the picture gets at the box's full height decides which side is matched. For
    // 4000x3000 in 1920x1080 it is 1440: fitting gives 1440x1080, while expanding matches the
    // width and gives 1920x1440.
    const std::int64_t widthAtBoxHeight =
        std::int64_t(box.height) * std::int64_t(size.width) / std::int64_t(size.height);
    const bool useHeight = expand ? widthAtBoxHeight >= box.width : widthAtBoxHeight <= box.width;
    const auto bounded = [](std::int64_t side) {
        return int(std::min<std::int64_t>(side, std::numeric_limits<int>::max()));
    };
    if (useHeight)
        return {bounded(widthAtBoxHeight), box.height};
    return {box.width, bounded(std::int64_t(box.width) * std::int64_t(size.height) /
                               std::int64_t(size.width))};
}

Rect placePicture(const Size& picture, const Size& screen, const PlacementOptions& options) {
    if (picture.isEmpty() || screen.isEmpty())
        return {};
    Size size = picture;
    // The order is the precedence: fill beats stretch, and stretch beats autoSize. Fill centres
    // whatever options.center says, so the overhang is cut evenly and the position can be
    // negative: 1440 high on 1080 starts at -180.
    if (options.fill) {
        return placed(scaleKeepingAspect(picture, screen, true), screen, true);
    } else if (options.stretch) {
        size = options.keepAspect ? fitKeepingAspect(picture, screen) : screen;
    } else if (options.autoSize &&
               (picture.width > screen.width || picture.height > screen.height)) {
        if (options.keepAspect)
            size = fitKeepingAspect(picture, screen);
        else
            size = {std::min(picture.width, screen.width), std::min(picture.height, screen.height)};
    }
    return placed(size, screen, options.center);
}

Size decodeBound(const Size& picture, const Size& screen, const PlacementOptions& options) {
    const Rect where = placePicture(picture, screen, options);
    if (where.isEmpty())
        return {};
    if (options.fill) {
        const Size cover = where.size();
        if (cover.width >= picture.width && cover.height >= picture.height)
            return {};
        return cover;
    }
    // Covering the placed size keeps both sides sharp when the aspect ratio
    // is not kept and one side is squeezed more than the other.
    const Size cover = scaleKeepingAspect(picture, where.size(), true);
    // Empty when the cover is at least the picture's size both ways, as decoding larger gains
    // nothing. A 4000x3000 picture stretched to 1920x1080 without its aspect gives 1920x1440.
    if (cover.width >= picture.width && cover.height >= picture.height)
        return {};
    return cover;
}

Rect visiblePart(const Rect& placed, const Size& screen) {
    // Clips to the screen: a picture at 0,-180 of 1920x1440 on 1920x1080 leaves 0,0 and 1920x1080.
    const std::int64_t left = std::max<std::int64_t>(placed.x, 0);
    const std::int64_t top = std::max<std::int64_t>(placed.y, 0);
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t(placed.x) + placed.width, screen.width);
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t(placed.y) + placed.height, screen.height);
    if (right <= left || bottom <= top)
        return {};
    return {int(left), int(top), int(right - left), int(bottom - top)};
}

} // namespace parvell::show
