#include "showcore/Placement.h"

#include "cases/PlacementCases.h"

#include <gtest/gtest.h>

#include <ostream>

namespace parvell::show {
void PrintTo(const Size& s, std::ostream* out) {
    *out << s.width << "x" << s.height;
}
void PrintTo(const Rect& r, std::ostream* out) {
    *out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}
} // namespace parvell::show

using parvell::show::decodeBound;
using parvell::show::PlacementOptions;
using parvell::show::placePicture;
using parvell::show::Rect;
using parvell::show::Size;

namespace {

// The shared tables' letters: C center, A autosize, S stretch, K keep
// aspect, F fill.
PlacementOptions opts(const char* flags) {
    return parvell::test::placement::flags(flags);
}

struct PlaceCase {
    Size picture;
    Size screen;
    const char* flags;
    Rect expected;
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.picture.width << "x" << c.picture.height << " " << c.flags;
}

class PlacementTable : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlacementTable, PlacesPicture) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(placePicture(c.picture, c.screen, opts(c.flags)), c.expected) << c.flags;
}

const Size screen{1920, 1080};

INSTANTIATE_TEST_SUITE_P(
    Sizes, PlacementTable,
    ::testing::Values(
        // Natural size, top-left or centred; larger pictures are cropped.
        PlaceCase{{800, 600}, screen, "", {0, 0, 800, 600}},
        PlaceCase{{800, 600}, screen, "C", {560, 240, 800, 600}},
        PlaceCase{{4000, 3000}, screen, "", {0, 0, 4000, 3000}},
        PlaceCase{{4000, 3000}, screen, "C", {-1040, -960, 4000, 3000}},
        PlaceCase{{801, 601}, screen, "C", {559, 239, 801, 601}},
        // AutoSize shrinks only what is larger than the screen.
        PlaceCase{{800, 600}, screen, "A", {0, 0, 800, 600}},
        PlaceCase{{800, 600}, screen, "AK", {0, 0, 800, 600}},
        PlaceCase{{4000, 3000}, screen, "AK", {0, 0, 1440, 1080}},
        PlaceCase{{4000, 3000}, screen, "AKC", {240, 0, 1440, 1080}},
        PlaceCase{{4000, 3000}, screen, "A", {0, 0, 1920, 1080}},
        PlaceCase{{4000, 500}, screen, "A", {0, 0, 1920, 500}},
        PlaceCase{{4000, 500}, screen, "AC", {0, 290, 1920, 500}},
        PlaceCase{{1920, 1080}, screen, "AK", {0, 0, 1920, 1080}},
        // Stretch fills the screen, letterboxed when the aspect is kept,
        // and enlarges small pictures too; it wins over AutoSize.
        PlaceCase{{800, 600}, screen, "S", {0, 0, 1920, 1080}},
        PlaceCase{{800, 600}, screen, "SK", {0, 0, 1440, 1080}},
        PlaceCase{{800, 600}, screen, "SKC", {240, 0, 1440, 1080}},
        PlaceCase{{1000, 200}, screen, "SKC", {0, 348, 1920, 384}},
        PlaceCase{{4000, 3000}, screen, "SA", {0, 0, 1920, 1080}},
        PlaceCase{{4000, 3000}, screen, "SAKC", {240, 0, 1440, 1080}},
        // Extreme shapes never vanish.
        PlaceCase{{10000, 1}, screen, "SK", {0, 0, 1920, 1}},
        // Portrait screen.
        PlaceCase{{1920, 1080}, Size{1080, 1920}, "SKC", {0, 656, 1080, 607}},
        // Fill covers the screen, cropping evenly, and wins over the rest:
        // wider pictures lose their sides, taller ones top and bottom;
        // small ones grow, large ones shrink.
        PlaceCase{{800, 600}, screen, "F", {0, -180, 1920, 1440}},
        PlaceCase{{800, 600}, screen, "FSKAC", {0, -180, 1920, 1440}},
        PlaceCase{{4000, 1000}, screen, "F", {-1200, 0, 4320, 1080}},
        PlaceCase{{1920, 1080}, screen, "F", {0, 0, 1920, 1080}},
        PlaceCase{{3840, 2160}, screen, "F", {0, 0, 1920, 1080}},
        PlaceCase{{1080, 1920}, screen, "F", {0, -1166, 1920, 3413}},
        PlaceCase{{801, 601}, screen, "F", {0, -180, 1920, 1440}},
        // A sliver covering the screen grows as far as an int goes.
        PlaceCase{{1, 100000}, screen, "F", {0, -95999460, 1920, 192000000}},
        PlaceCase{{1, 2000000}, screen, "F", {0, -1073741283, 1920, 2147483647}},
        // Nothing to place.
        PlaceCase{{0, 0}, screen, "SKC", {}}, PlaceCase{{0, 10}, screen, "F", {}},
        PlaceCase{{100, 100}, Size{}, "SKC", {}}));

// The rectangles the engines' shared placement cases expect on screen are
// the core's rule, so that an engine that fails one is what is wrong.
TEST(SharedPlacementCases, AreWherePlacePictureSays) {
    for (const parvell::test::PlacementCase& c : parvell::test::placementCases())
        EXPECT_EQ(placePicture(c.picture.size, parvell::test::kCaseScreen, c.options), c.expected)
            << c.name;
}

TEST(DecodeBound, ScalesDownOnlyWhatWillBeShrunk) {
    // Shown at natural size: decode as it is.
    EXPECT_TRUE(decodeBound({4000, 3000}, screen, opts("C")).isEmpty());
    // Smaller than the screen, even when stretched up: as it is.
    EXPECT_TRUE(decodeBound({800, 600}, screen, opts("SK")).isEmpty());
    // Shrunk with the aspect kept: exactly the placed size.
    EXPECT_EQ(decodeBound({4000, 3000}, screen, opts("AK")), (Size{1440, 1080}));
    // Squeezed without the aspect: big enough that neither side is then
    // scaled up again.
    const Size b = decodeBound({4000, 3000}, screen, opts("S"));
    EXPECT_GE(b.width, 1920);
    EXPECT_GE(b.height, 1080);
    EXPECT_LE(b.width, 4000);
    // A side that is not squeezed at all keeps the whole picture.
    EXPECT_TRUE(decodeBound({4000, 500}, screen, opts("A")).isEmpty());
    // Fill decodes the cropped parts too, at the size that covers the
    // screen; a smaller picture is decoded as it is and grown.
    EXPECT_EQ(decodeBound({4000, 3000}, screen, opts("F")), (Size{1920, 1440}));
    EXPECT_EQ(decodeBound({8000, 2000}, screen, opts("FSK")), (Size{4320, 1080}));
    EXPECT_TRUE(decodeBound({800, 600}, screen, opts("F")).isEmpty());
}

} // namespace
