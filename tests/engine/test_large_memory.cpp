#include "engine/LargeMemory.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <memory>

using namespace parvell::engine;

namespace {

// Pictures' memory behaves as any QImage's, whichever memory it got:
// painted into, shared, changed in a copy only, alive after the first
// holder is gone.
TEST(LargeImage, BehavesAsAnyImageLargeOrSmall) {
    for (const QSize size : {QSize(16, 9), QSize(1920, 1080), QSize(3001, 2001)}) {
        SCOPED_TRACE(size.width());
        QImage copy;
        {
            QImage image = largeImage(size, QImage::Format_RGB32);
            ASSERT_EQ(image.size(), size);
            ASSERT_EQ(image.format(), QImage::Format_RGB32);
            ASSERT_GE(image.bytesPerLine(), size.width() * 4);
            image.fill(Qt::red);
            QPainter(&image).fillRect(size.width() - 1, size.height() - 1, 1, 1, Qt::blue);
            copy = image;
            copy.setPixel(0, 0, qRgb(0, 255, 0));
            EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
        }
        EXPECT_EQ(copy.pixel(0, 0), qRgb(0, 255, 0));
        EXPECT_EQ(copy.pixel(size.width() - 1, size.height() - 1), qRgb(0, 0, 255));
        EXPECT_EQ(copy.pixel(size.width() / 2, size.height() / 2), qRgb(255, 0, 0));
    }
}

TEST(LargeImage, AnEmptyOrImpossibleSizeGivesANullImage) {
    EXPECT_TRUE(largeImage({0, 100}, QImage::Format_RGB32).isNull());
    EXPECT_TRUE(largeImage({-5, 100}, QImage::Format_RGB32).isNull());
}

// What the archive reader writes reaches a decoder on another thread as it
// comes, all of it and in order; bytes() has the whole once it is done.
} // namespace
