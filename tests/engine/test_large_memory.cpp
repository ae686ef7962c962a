#include "engine/LargeMemory.h"

#include <gtest/gtest.h>

#include <QPainter>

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

// What the archive reader writes: all of it within the stated size, and
// not a byte past it.
TEST(LargeBytes, HoldsWhatIsWrittenUpToItsCapacity) {
    for (const qint64 capacity : {qint64(0), qint64(100), qint64(3) << 20}) {
        SCOPED_TRACE(capacity);
        LargeBytes bytes(capacity);
        const QByteArray half(capacity / 2, 'a');
        const QByteArray rest(capacity - half.size(), 'b');
        EXPECT_EQ(bytes.write(half), half.size());
        EXPECT_EQ(bytes.write(rest), rest.size());
        EXPECT_EQ(bytes.bytes(), half + rest);
        EXPECT_EQ(bytes.write("x", 1), -1);
        EXPECT_EQ(bytes.bytes().size(), capacity);
    }
}

} // namespace
