#include "showcore/Caption.h"
#include "showcore/SlideRecipe.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace parvell::show;

namespace {

// A picture of detail: every pixel differs from its neighbours and from
// the background, so a caption drawn over it, or anything shifted, shows.
std::uint8_t detailAt(int x, int y, int channel) {
    return std::uint8_t(60 + (x * 7 + y * 13 + channel * 50) % 160);
}

// Decodes any content as a picture of detail of `natural` pixels, at the
// size the recipe asks for.
class DetailDecoder : public SlideDecoder {
public:
    explicit DetailDecoder(Size natural) : m_natural(natural) {}
    bool streams(std::string_view) const override { return false; }
    DecodedPicture decode(std::string_view, PictureContent&,
                          const std::function<DecodeAsk(Size)>& ask) override {
        const DecodeAsk a = ask(m_natural);
        RgbaImage image = makeRgbaImage(a.size.width, a.size.height);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                for (int c = 0; c < 4; ++c)
                    image.row(y)[x * 4 + c] = c == 3 ? 255 : detailAt(x, y, c);
        DecodedPicture out;
        out.natural = m_natural;
        out.image = sharePixels(std::move(image));
        return out;
    }

private:
    Size m_natural;
};

// Text that covers the whole width it may take, up to 20 letters' worth.
class BlockText : public SlideText {
public:
    std::string captionWords(const ShowOptions& options, std::string_view name) override {
        return captionText(options, name);
    }
    TextCoverage drawCaption(std::string_view, int textHeight, int maxWidth) override {
        lastMaxWidth = maxWidth;
        TextCoverage t;
        t.width = std::min(maxWidth, 20 * textHeight / 2);
        t.height = textHeight * 5 / 4;
        t.coverage.assign(std::size_t(t.width) * std::size_t(t.height), 255);
        return t;
    }
    int lastMaxWidth = 0;
};

struct Made {
    Slide slide;
    RgbaImage frame; // a copy of the slide's frame
};

Made make(Size natural, Size screen, ShowOptions options) {
    DetailDecoder decoder(natural);
    BlockText text;
    SlideTools tools{decoder, text, {}, {}};
    PictureContent content(plainContentBuffer(4));
    content.write("pict", 4);
    content.finish();
    MadeSlide made =
        slideFromContent("Harbour.png", content, options, {screen.width, screen.height}, tools);
    EXPECT_TRUE(made.slide.has_value()) << made.why;
    Made out;
    if (!made.slide)
        return out;
    out.slide = *made.slide;
    const PixelView& v = out.slide.frame.view;
    out.frame = makeRgbaImage(v.width, v.height);
    for (int y = 0; y < v.height; ++y)
        std::copy_n(v.pixels + std::ptrdiff_t(y) * v.bytesPerRow, std::size_t(v.width) * 4,
                    out.frame.row(y));
    return out;
}

bool samePixel(const RgbaImage& a, const RgbaImage& b, int x, int y) {
    return std::equal(a.row(y) + x * 4, a.row(y) + x * 4 + 3, b.row(y) + x * 4);
}

// The caption is drawn into its picture's frame, over the picture's
// bottom right corner, and nowhere else; without captions the frame is the
// picture alone.
TEST(SlideRecipe, TheCaptionIsDrawnIntoThePicturesCornerOfTheFrame) {
    const Size screen{960, 540};
    ShowOptions options; // centred on black
    const struct {
        const char* what;
        Size natural;
        bool panZoom;
    } cases[] = {
        {"a small centred picture", {480, 300}, false},
        {"one that pans and zooms", {480, 300}, true},
        {"a picture too small for its caption", {90, 60}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        options.panZoom = c.panZoom;
        options.captions = CaptionKind::None;
        const Made plain = make(c.natural, screen, options);
        options.captions = CaptionKind::Name;
        const Made captioned = make(c.natural, screen, options);
        ASSERT_FALSE(plain.frame.isNull() || captioned.frame.isNull());
        EXPECT_TRUE(plain.slide.caption.isEmpty());
        const Rect at = captioned.slide.caption;
        ASSERT_FALSE(at.isEmpty());
        EXPECT_EQ(captioned.slide.placed, plain.slide.placed);
        const Rect area = captionArea(screen, captioned.slide.placed, c.panZoom);
        EXPECT_EQ(at.x + at.width, area.x + area.width - captionMargin(captionTextHeight(screen)));
        EXPECT_EQ(at.y + at.height,
                  area.y + area.height - captionMargin(captionTextHeight(screen)));
        int changedInside = 0, changedOutside = 0;
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x) {
                const bool in =
                    x >= at.x && x < at.x + at.width && y >= at.y && y < at.y + at.height;
                const bool same = samePixel(plain.frame, captioned.frame, x, y);
                (in ? changedInside : changedOutside) += same ? 0 : 1;
            }
        EXPECT_EQ(changedOutside, 0);
        // The backdrop darkens all but the rounded corners' outer pixels.
        EXPECT_GT(changedInside, at.width * at.height * 9 / 10);
        // White text over the middle of the caption.
        const std::uint8_t* middle =
            captioned.frame.row(at.y + at.height / 2) + (at.x + at.width / 2) * 4;
        EXPECT_EQ(middle[0], 255);
        EXPECT_EQ(middle[3], 255) << "the frame stays opaque";
    }
}

} // namespace
