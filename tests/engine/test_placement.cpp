// The Qt engine's face of the core's placement: the same rectangles in
// Qt's types, and the core's aspect scaling agreeing with Qt's own.

#include "engine/Placement.h"

#include <gtest/gtest.h>

using parvell::engine::decodeBound;
using parvell::engine::PlacementOptions;
using parvell::engine::placePicture;

namespace {

TEST(EnginePlacement, QtSizesGoThroughTheCoreUnchanged) {
    PlacementOptions fit;
    fit.center = fit.autoSize = fit.keepAspect = true;
    const QSize screen(1920, 1080);
    EXPECT_EQ(placePicture({4000, 3000}, screen, fit), QRect(240, 0, 1440, 1080));
    EXPECT_EQ(placePicture({800, 600}, screen, {}), QRect(0, 0, 800, 600));
    EXPECT_TRUE(placePicture({0, 0}, screen, fit).isNull());
    EXPECT_TRUE(placePicture({10, 10}, QSize(), fit).isNull());
    EXPECT_EQ(decodeBound({4000, 3000}, screen, fit), QSize(1440, 1080));
    // "Decode as it is" stays an invalid size, as the frame composer asks.
    EXPECT_FALSE(decodeBound({800, 600}, screen, fit).isValid());
    EXPECT_FALSE(decodeBound({0, 0}, screen, fit).isValid());
}

// The core scales without Qt; it must round exactly as QSize::scaled does,
// or the Qt engine would place pictures a pixel off what it did.
TEST(EnginePlacement, TheCoresAspectScalingIsQts) {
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
