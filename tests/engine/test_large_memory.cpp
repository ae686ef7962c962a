#include "engine/LargeMemory.h"
#include "engine/PictureContent.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QThread>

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
TEST(PictureContent, StreamsWhatIsWrittenWhileItIsWritten) {
    for (const qint64 size : {qint64(0), qint64(100), qint64(3) << 20}) {
        SCOPED_TRACE(size);
        QByteArray expected(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            expected[i] = char(i * 7 + i / 4096);
        PictureContent content(size);
        const std::unique_ptr<QIODevice> stream = content.stream();
        std::unique_ptr<QThread> writer(QThread::create([&] {
            for (qint64 at = 0; at < size; at += 10000) {
                content.sink().write(expected.constData() + at, std::min<qint64>(10000, size - at));
                QThread::yieldCurrentThread();
            }
            content.finish();
        }));
        writer->start();
        QByteArray read;
        char piece[4096];
        for (qint64 n; (n = stream->read(piece, sizeof piece)) > 0;)
            read.append(piece, n);
        EXPECT_TRUE(content.waitUntilFinished());
        writer->wait();
        EXPECT_EQ(read, expected);
        EXPECT_EQ(content.bytes(), expected);
    }
}

// Not a byte past the stated size; and a reader that fails ends the stream
// with its reason.
TEST(PictureContent, RefusesMoreThanItsSizeAndEndsWithTheReadersReason) {
    PictureContent content(8);
    EXPECT_EQ(content.sink().write("12345678", 8), 8);
    EXPECT_EQ(content.sink().write("9", 1), -1);
    content.finish(QStringLiteral("the CRC does not match"));
    const std::unique_ptr<QIODevice> stream = content.stream();
    EXPECT_EQ(stream->readAll(), QByteArray("12345678"));
    EXPECT_FALSE(content.waitUntilFinished());
    EXPECT_EQ(content.error(), QStringLiteral("the CRC does not match"));
}

} // namespace
