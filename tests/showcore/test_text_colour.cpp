#include "showcore/TextColour.h"

#include <gtest/gtest.h>

using namespace parvell::show;

namespace {

// Light or dark goes by how bright the eye finds the background, not by
// its HLS lightness: yellow is light, pure blue and pure red are dark.
TEST(TextColour, LightOnDarkBackgroundsDarkOnLightOnesByLuma) {
    constexpr bool light = true, dark = false;
    const struct {
        RgbColor background;
        bool lightText;
    } cases[] = {
        {{0, 0, 0}, light},      {{255, 255, 255}, dark},  {{200, 200, 0}, dark},
        {{0, 0, 255}, light},    {{255, 0, 0}, light},     {{0, 255, 0}, dark},
        {{128, 128, 128}, dark}, {{127, 127, 127}, light}, {{255, 255, 0}, dark},
        {{40, 44, 52}, light},   {{0, 128, 128}, light},   {{255, 128, 255}, dark},
    };
    for (const auto& c : cases) {
        const RgbColor text = textColourOn(c.background);
        const RgbColor want = c.lightText ? RgbColor{230, 230, 230} : RgbColor{25, 25, 25};
        EXPECT_TRUE(text.r == want.r && text.g == want.g && text.b == want.b)
            << int(c.background.r) << "," << int(c.background.g) << "," << int(c.background.b)
            << " gave " << int(text.r) << "," << int(text.g) << "," << int(text.b);
    }
}

} // namespace
