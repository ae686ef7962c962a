#pragma once

namespace parvell::show {

struct Size {
    int width = 0;
    int height = 0;
    // No pixels to show: a side below 1.
    bool isEmpty() const { return width < 1 || height < 1; }
    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool isEmpty() const { return width < 1 || height < 1; }
    Size size() const { return {width, height}; }
    bool operator==(const Rect&) const = default;
};

// The show options that decide where a picture lands on the screen.
struct PlacementOptions {
    bool center = false;
    bool autoSize = false;
    bool stretch = false;
    bool keepAspect = false;
    // Cover the whole screen, aspect kept, cropping evenly on both sides;
    // wins over the four above.
    bool fill = false;
};

// The largest size of `size`'s aspect ratio that fits inside `box`
// (`expand` false), or the smallest that covers it (`expand` true). Sides
// are rounded down (as QSize::scaled rounds), and a side that would not
// fit an int stops at its largest value (a picture a pixel wide covering
// a screen); a side of 0 gives `box` itself.
Size scaleKeepingAspect(const Size& size, const Size& box, bool expand);

// Where a picture of `picture` pixels is drawn on a screen of `screen`
// pixels. The rectangle may reach outside the screen (a large picture at
// natural size is cropped). Fill gives the smallest size of the picture's
// aspect that covers the screen, centred, so x or y may be negative; it
// wins over the rest, and Stretch wins over AutoSize. An empty picture or
// screen gives an empty rectangle.
Rect placePicture(const Size& picture, const Size& screen, const PlacementOptions& options);

// The part of `placed` that lies on a screen of `screen` pixels: what is
// seen of a picture placed there. Empty when nothing of it is.
Rect visiblePart(const Rect& placed, const Size& screen);

// The box a picture of `picture` pixels should be decoded to fit inside
// (keeping its aspect ratio) so that no more pixels are held than the
// screen shows, yet none need scaling up again; an empty size means
// "decode as it is". With fill that box is the covering size itself: the
// cropped parts are decoded too, so that the picture keeps its aspect.
Size decodeBound(const Size& picture, const Size& screen, const PlacementOptions& options);

} // namespace parvell::show
