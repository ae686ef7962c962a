#include "EngineSlides.h"

#include <fitting/FitPictures.h>
#include <pictures/DetailPicture.h>

#include <gtest/gtest.h>

#include <ostream>

using namespace parvell::test;
using parvell::show::PlacementOptions;

namespace {

const QSize kScreen(1920, 1080);
const QColor kBackground(30, 30, 30);

PlacementOptions fitted() {
    PlacementOptions o;
    o.autoSize = o.keepAspect = o.center = true;
    return o;
}
PlacementOptions centred() {
    PlacementOptions o;
    o.center = true;
    return o;
}
PlacementOptions stretched() {
    PlacementOptions o;
    o.stretch = o.keepAspect = o.center = true;
    return o;
}

struct SharpCase {
    const char* name;
    QSize picture;
    bool png;
    PlacementOptions placement;
    // The pixels of the picture's finest stripes. A picture shrunk for the
    // screen has its detail no finer than about a screen pixel: finer
    // detail cannot be shown by any scaler, and each would alias it in its
    // own way.
    int cell = 1;
};

// Every way a picture reaches the screen keeps what detail the screen can
// show: a picture that needs no shrinking is shown pixel for pixel, and
// one that is scaled is as sharp as a good scaler makes it.
// Names the case in listings, rather than its bytes.
void PrintTo(const SharpCase& c, std::ostream* os) {
    *os << c.name;
}

class Sharpness : public ::testing::TestWithParam<SharpCase> {};

TEST_P(Sharpness, TheFrameIsAsSharpAsThePictureAllows) {
    const SharpCase& c = GetParam();
    const parvell::show::Rect r = parvell::show::placePicture(
        {c.picture.width(), c.picture.height()}, {kScreen.width(), kScreen.height()}, c.placement);
    const QRect placed(r.x, r.y, r.width, r.height);
    const QByteArray bytes =
        encoded(detailedPicture(c.picture, c.cell), c.png ? "png" : "jpeg", c.png ? -1 : 95);
    const QString name = c.png ? QStringLiteral("detail.png") : QStringLiteral("detail.jpg");
    // Measured against the file's own full decode, so JPEG's loss is not counted.
    const QImage decoded = QImage::fromData(bytes);
    ASSERT_EQ(decoded.size(), c.picture);
    const QImage reference = referenceFrame(decoded, kScreen, placed, kBackground);

    // From memory, and as the show decodes it: while it is still being read.
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "as it is read" : "from memory");
        QString error;
        QRect framePlaced;
        const QImage frame = engineFrame(bytes, name, kScreen, optionsFor(c.placement, kBackground),
                                         streamed, &error, &framePlaced);
        ASSERT_FALSE(frame.isNull()) << error.toStdString();
        EXPECT_EQ(framePlaced, placed);
        EXPECT_GT(psnr(frame, reference, placed), 35.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    HeldPictures, Sharpness,
    ::testing::Values(SharpCase{"screen_sized_jpeg", {1920, 1080}, false, fitted()},
                      SharpCase{"small_jpeg_at_its_size", {640, 480}, false, centred()},
                      // As fitting to a 1920x1080 screen stores a 3:2 photo.
                      SharpCase{"fitted_jpeg", {1620, 1080}, false, fitted()},
                      SharpCase{"small_jpeg_stretched", {640, 480}, false, stretched()},
                      // Stripes of 4 pixels, 1.4 on screen.
                      SharpCase{"large_jpeg_shrunk", {4000, 3000}, false, fitted(), 4},
                      SharpCase{"png", {1920, 1080}, true, fitted()},
                      SharpCase{"large_png_shrunk", {4000, 3000}, true, fitted(), 4}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
