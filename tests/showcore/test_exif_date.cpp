/*
 * Checks the day exifDateTaken finds in JPEG and TIFF bytes, given as YYYY-MM-DD or as none.
 * Fixtures come from withExifDates, which puts a taken and a changed date into a tiny JPEG, and
 * dateOf passes the bytes on. The taken date goes first, the changed date stands in for it, and an
 * impossible day counts as missing. The damage tests overwrite single fields of a good fixture at
 * fixed offsets, so they depend on the block's exact layout.
 */
#include "showcore/ExifDate.h"

#include "support/ExifJpeg.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <optional>
#include <string>
#include <string_view>

using parvell::show::exifDateTaken;
using parvell::test::exifDateBlock;
using parvell::test::withExifDates;

namespace {

const QByteArray kJpeg("\xFF\xD8\xFF\xD9", 4);

// The view gets an explicit length because EXIF data is full of zero bytes, at which a plain C
// string would end.
std::optional<std::string> dateOf(const QByteArray& bytes) {
    return exifDateTaken(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

TEST(ExifDate, TakenBeforeChangedInEitherByteOrderInJpegAndTiffFiles) {
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "MM" : "II");
        const QByteArray both =
            withExifDates(kJpeg, "2019:12:24 18:00:00", "2024:05:03 10:11:12", big);
        EXPECT_EQ(dateOf(both), "2019-12-24");
        EXPECT_EQ(dateOf(withExifDates(kJpeg, {}, "2024:05:03 10:11:12", big)), "2024-05-03");
        EXPECT_EQ(dateOf(withExifDates(kJpeg, "2001:02:03 00:00:00", {}, big)), "2001-02-03");
        // A TIFF file is its own EXIF block.
        EXPECT_EQ(dateOf(exifDateBlock("2019:12:24 18:00:00", "2024:05:03 10:11:12", big)),
                  "2019-12-24");
    }
}

TEST(ExifDate, ADateThatIsNoDayFallsBackOrIsNone) {
    const struct {
        const char* text;
        const char* expected; // null: none
    } cases[] = {
        {"2024:02:29 12:00:00", "2024-02-29"}, {"2000:02:29 12:00:00", "2000-02-29"},
        {"2024-07-01 12:00:00", "2024-07-01"}, {"2023:02:29 12:00:00", nullptr},
        {"1900:02:29 12:00:00", nullptr},      {"0000:00:00 00:00:00", nullptr},
        {"2024:00:10 00:00:00", nullptr},      {"2024:13:10 00:00:00", nullptr},
        {"2024:04:31 00:00:00", nullptr},      {"2024:04:00 00:00:00", nullptr},
        {"    :  :     :  :  ", nullptr},      {"2024/04/01 00:00:00", nullptr},
        {"2024:4:1 0:00:00", nullptr},         {"20240401", nullptr},
    };
    // Each text is tried twice: alone as the changed date, then as the taken date beside a good
    // changed one. "2023:02:29" gives none the first time and "2011-11-11" the second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto expected = c.expected ? std::optional<std::string>(c.expected) : std::nullopt;
        EXPECT_EQ(dateOf(withExifDates(kJpeg, {}, c.text)), expected);
        // A taken date that is none leaves the changed date to speak.
        EXPECT_EQ(dateOf(withExifDates(kJpeg, c.text, "2011:11:11 11:11:11")),
                  c.expected ? expected : std::optional<std::string>("2011-11-11"));
    }
}

// Offsets in bytes of the block withExifDates(kJpeg, taken, changed) makes
// with both dates, from the file's start: the APP1 header takes 10, the
// TIFF header 8, the first directory 30, the Exif directory 18.
constexpr int kTiff = 2 + 4 + 6;
constexpr int kIfd0 = kTiff + 8;
// Skips the entry count (2), the whole first entry (12) and the second entry's tag, type and count
// (8): 20 + 22 = 42.
constexpr int kExifPointerValue = kIfd0 + 2 + 12 + 8;
constexpr int kChangedValue = kIfd0 + 2 + 8;
constexpr int kChangedCount = kIfd0 + 2 + 4;

// Works on its own copy, so `good` stays intact for the next case. It writes little-endian, which
// fits only an "II" block.
QByteArray withLong(QByteArray bytes, int at, quint32 value) {
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

TEST(ExifDate, DamagedOrHostileBlocksGiveNoneAndCrashNothing) {
    const QByteArray good = withExifDates(kJpeg, "2019:12:24 18:00:00", "2024:05:03 10:11:12");
    ASSERT_EQ(dateOf(good), "2019-12-24");
    // Zeroing the pointer must hide the taken date alone. If the layout shifts, this stops the
    // test before the cases below damage the wrong bytes.
    ASSERT_EQ(dateOf(withLong(good, kExifPointerValue, 0)), "2024-05-03")
        << "fixture offsets out of step";
    // The changed-date cases zero the Exif pointer first; otherwise the taken date would still
    // answer and hide the damage.
    const struct {
        const char* what;
        QByteArray bytes;
        std::optional<std::string> expected;
    } cases[] = {
        {"nothing", QByteArray(), std::nullopt},
        {"a JPEG without EXIF", kJpeg, std::nullopt},
        {"a PNG", QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(64, '\0'), std::nullopt},
        {"the Exif directory past the block", withLong(good, kExifPointerValue, 0xFFFFFF00u),
         "2024-05-03"},
        {"the Exif directory inside the header", withLong(good, kExifPointerValue, 3),
         "2024-05-03"},
        {"a text past the block",
         withLong(withLong(good, kExifPointerValue, 0), kChangedValue, 4000), std::nullopt},
        {"a text count past the block",
         withLong(withLong(good, kExifPointerValue, 0), kChangedCount, 0xFFFFFFFFu), std::nullopt},
        {"a text too short for a date",
         withLong(withLong(good, kExifPointerValue, 0), kChangedCount, 4), std::nullopt},
        {"the first directory past the block", withLong(good, kTiff + 4, 0x7FFFFFFF), std::nullopt},
        {"a cut file", good.left(kIfd0 + 20), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateOf(c.bytes), c.expected) << c.what;
}

// Only the start of a file is read: a block cut there still gives what
// lies inside the part read.
TEST(ExifDate, ABlockCutAtTheEndOfWhatWasReadIsReadAsFarAsItGoes) {
    QByteArray file = withExifDates(kJpeg, "2019:12:24 18:00:00", {});
    // Make the segment claim 60 KiB, as one with a large preview does.
    const int claimed = 60 << 10;
    // A JPEG segment length is big-endian whatever the TIFF byte order: 61440 is 0xF000, so the
    // bytes are 0xF0 and 0x00.
    file[4] = char(claimed >> 8);
    file[5] = char(claimed & 0xFF);
    EXPECT_EQ(dateOf(file), "2019-12-24");
}

} // namespace
