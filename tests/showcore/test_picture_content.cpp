#include "showcore/ArchiveReader.h"
#include "showcore/PictureContent.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace parvell::show;

namespace {

// A decoder reads what the archive reader has inflated so far, on
// another thread, and sees every byte once and in order.
TEST(PictureContent, StreamsWhatIsWrittenWhileItIsWritten) {
    for (const std::int64_t size : {std::int64_t(0), std::int64_t(100), std::int64_t(3) << 20}) {
        SCOPED_TRACE(size);
        std::string expected(std::size_t(size), '\0');
        for (std::int64_t i = 0; i < size; ++i)
            expected[std::size_t(i)] = char(i * 7 + i / 4096);
        PictureContent content(plainContentBuffer(std::size_t(size)));
        std::thread writer([&] {
            for (std::int64_t at = 0; at < size; at += 10000) {
                content.write(expected.data() + at, std::min<std::int64_t>(10000, size - at));
                std::this_thread::yield();
            }
            content.finish();
        });
        std::string read;
        char piece[4096];
        for (std::int64_t n;
             (n = content.readAt(std::int64_t(read.size()), piece, sizeof piece)) > 0;)
            read.append(piece, std::size_t(n));
        EXPECT_TRUE(content.waitUntilFinished());
        writer.join();
        EXPECT_EQ(read, expected);
        const ByteSpan bytes = content.bytes();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), expected);
    }
}

// Not a byte past the stated size, so a hostile entry cannot make the
// engine hold more; and a reader that fails ends the content with its
// reason.
TEST(PictureContent, RefusesMoreThanItsSizeAndEndsWithTheReadersReason) {
    PictureContent content(plainContentBuffer(8));
    content.write("12345678", 8);
    EXPECT_THROW(content.write("9", 1), SinkError);
    content.finish("the CRC does not match");
    char piece[16];
    EXPECT_EQ(content.readAt(0, piece, sizeof piece), 8);
    EXPECT_EQ(content.readAt(8, piece, sizeof piece), 0);
    EXPECT_FALSE(content.waitUntilFinished());
    EXPECT_EQ(content.error(), "the CRC does not match");
}

} // namespace
