/*
 * Checks how an entry's index, name and size decide its role, and where the size limits for
 * options and pictures lie. A size problem is reported as text, and an empty text means the size
 * is accepted.
 */
#include <showcore/ShowEntries.h>
#include <showcore/ShowOptions.h>

#include <gtest/gtest.h>

using namespace parvell::show;

TEST(ShowEntries, OnlyAFirstOptionsIniHoldsOptionsAndEmptyEntriesAreNoPictures) {
    struct Case {
        int index;
        const char* name;
        std::uint32_t size;
        EntryRole role;
    };
    // The options test comes before the empty test: "OPTIONS.INI" of size 0 at index 0 is still
    // Options, while an empty photo is Nothing.
    const Case cases[] = {
        {0, "Options.ini", 10, EntryRole::Options},     {0, "OPTIONS.INI", 0, EntryRole::Options},
        {1, "Options.ini", 10, EntryRole::Picture}, // a picture may be called anything
        {0, "Options.ini.jpg", 10, EntryRole::Picture}, {0, "photo.jpg", 10, EntryRole::Picture},
        {3, "photo.jpg", 0, EntryRole::Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entryRole(c.index, c.name, c.size), c.role) << c.index << " " << c.name;
}

TEST(ShowEntries, SizesBeyondTheBoundsAreRefusedWithTheirReason) {
    // The limit itself is allowed; one byte more is refused.
    EXPECT_TRUE(optionsSizeProblem(std::uint32_t(kMaxOptionsBytes)).empty());
    EXPECT_NE(optionsSizeProblem(std::uint32_t(kMaxOptionsBytes) + 1).find("Options.ini"),
              std::string::npos);
    EXPECT_TRUE(pictureSizeProblem("a.jpg", std::uint32_t(kMaxPictureEntryBytes)).empty());
    const std::string problem =
        pictureSizeProblem("a.jpg", std::uint32_t(kMaxPictureEntryBytes) + 1);
    EXPECT_EQ(problem.rfind("a.jpg: ", 0), 0u) << problem;
    EXPECT_NE(problem.find("128 MiB"), std::string::npos) << problem;
}
