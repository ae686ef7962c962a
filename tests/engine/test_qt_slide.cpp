// The Qt engine's face of the core's slides and placement: images shared
// without a copy, and the core's aspect scaling agreeing with Qt's own.

#include "engine/QtSlide.h"

#include <showcore/Placement.h>

#include <gtest/gtest.h>

using namespace parvell::engine;

namespace {

TEST(QtSlide, ImagesAreSharedWithoutACopyAndSeenAsThemselves) {
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGBA8888}) {
        SCOPED_TRACE(int(format));
        QImage image(40, 30, format);
        image.fill(QColor(10, 120, 230));
        image.setPixelColor(39, 29, QColor(250, 5, 7));
        const parvell::show::SharedPixels shared = sharedPixels(image);
        EXPECT_EQ(shared.view.pixels, image.constBits()) << "no copy";
        const QImage seen = imageOf(shared);
        EXPECT_EQ(seen.size(), image.size());
        EXPECT_EQ(seen.pixelColor(0, 0), QColor(10, 120, 230));
        EXPECT_EQ(seen.pixelColor(39, 29), QColor(250, 5, 7));
    }
    // Other formats are converted once.
    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(128);
    EXPECT_EQ(imageOf(sharedPixels(grey)).pixelColor(3, 3), QColor(128, 128, 128));
    EXPECT_TRUE(sharedPixels(QImage()).isNull());
    EXPECT_TRUE(imageOf({}).isNull());
}

// The core scales without Qt; it must round exactly as QSize::scaled does,
// or the Qt engine would place pictures a pixel off what it did.
TEST(QtSlide, TheCoresAspectScalingIsQts) {
    const int sides[] = {1, 2, 3, 7, 99, 100, 101, 599, 600, 601, 1079, 1080, 1920, 4000, 65535};
    for (int pw : sides)
        for (int ph : sides)
            for (const QSize box : {QSize(1920, 1080), QSize(1080, 1920), QSize(801, 333)})
                for (bool expand : {false, true}) {
                    const QSize qt = QSize(pw, ph).scaled(
                        box, expand ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
                    const parvell::show::Size core = parvell::show::scaleKeepingAspect(
                        {pw, ph}, {box.width(), box.height()}, expand);
                    ASSERT_EQ(QSize(core.width, core.height), qt)
                        << pw << "x" << ph << " in " << box.width() << "x" << box.height()
                        << (expand ? " expanding" : "");
                }
}

} // namespace
