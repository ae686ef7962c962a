#pragma once

// Where a picture lands on a 1920x1080 screen under each placement option.
// The core's test holds every row to show::placePicture; both engines'
// tests run every row full screen and look at the screen.

#include "cases/CaseScreen.h"

#include <showcore/Placement.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace parvell::test {

// A picture in four quarters of their own colours inside a border of
// another: shifted, scaled, cropped unevenly or turned, it shows.
struct QuarteredPicture {
    show::Size size;

    // Thick enough to survive shrinking to a quarter and still be seen.
    int border() const { return std::max(4, std::min(size.width, size.height) / 10); }

    Rgb colourAt(int x, int y) const {
        const int b = border();
        if (x < b || y < b || x >= size.width - b || y >= size.height - b)
            return colours::yellow;
        const bool left = x < size.width / 2, top = y < size.height / 2;
        if (top)
            return left ? colours::red : colours::blue;
        return left ? colours::magenta : colours::cyan;
    }
};

struct PlacementCase {
    const char* name;
    QuarteredPicture picture;
    show::PlacementOptions options;
    show::Rect expected; // on kCaseScreen; may reach past its edges
};

namespace placement {

// Options spelled as letters, so that a row reads at a glance:
// C Center, A AutoSize, S Stretch, K KeepAspect, F Fill.
inline show::PlacementOptions flags(const char* letters) {
    show::PlacementOptions o;
    for (const char* f = letters; *f; ++f) {
        o.center |= *f == 'C';
        o.autoSize |= *f == 'A';
        o.stretch |= *f == 'S';
        o.keepAspect |= *f == 'K';
        o.fill |= *f == 'F';
    }
    return o;
}

} // namespace placement

// Rows are named in test listings by their names, not their bytes.
inline void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

inline const std::vector<PlacementCase>& placementCases() {
    using placement::flags;
    static const std::vector<PlacementCase> cases = {
        // Smaller than the screen.
        {"small_top_left", {{400, 300}}, flags(""), {0, 0, 400, 300}},
        {"small_centred", {{400, 300}}, flags("C"), {760, 390, 400, 300}},
        // An odd leftover falls right and below.
        {"odd_centred", {{401, 301}}, flags("C"), {759, 389, 401, 301}},
        // AutoSize only ever shrinks.
        {"small_auto_size", {{400, 300}}, flags("CAK"), {760, 390, 400, 300}},
        {"small_stretched", {{400, 300}}, flags("S"), {0, 0, 1920, 1080}},
        {"small_stretched_keeping_aspect", {{400, 300}}, flags("CSK"), {240, 0, 1440, 1080}},
        // 333x250 scales to 1438.56 across: the side rounds down.
        {"odd_stretched_keeping_aspect", {{333, 250}}, flags("CSK"), {241, 0, 1438, 1080}},
        {"small_filled", {{400, 300}}, flags("F"), {0, -180, 1920, 1440}},
        // Wider than the screen's aspect.
        {"wide_letterboxed", {{400, 100}}, flags("CSK"), {0, 300, 1920, 480}},
        {"wide_letterboxed_top_left", {{400, 100}}, flags("SK"), {0, 0, 1920, 480}},
        // Fill wins over the rest and crops both sides evenly.
        {"wide_filled", {{400, 100}}, flags("CAF"), {-1200, 0, 4320, 1080}},
        {"tall_filled", {{200, 800}}, flags("F"), {0, -3300, 1920, 7680}},
        // Larger than the screen.
        {"large_centred_uncut", {{3840, 1080}}, flags("C"), {-960, 0, 3840, 1080}},
        {"large_auto_size_squeezed", {{3840, 1080}}, flags("A"), {0, 0, 1920, 1080}},
        {"large_auto_size_keeping_aspect", {{3840, 1080}}, flags("CAK"), {0, 270, 1920, 540}},
        {"portrait_auto_size_keeping_aspect", {{1000, 1600}}, flags("CAK"), {622, 0, 675, 1080}},
        {"portrait_auto_size_squeezed", {{1000, 1600}}, flags("CA"), {460, 0, 1000, 1080}},
    };
    return cases;
}

} // namespace parvell::test
