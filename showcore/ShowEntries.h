#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace parvell::show {

// What each entry of a screensaver's archive is to the show, the same for
// both engines: a first entry named "Options.ini" (any case) holds the
// options; every other entry with content is a picture; an empty entry is
// nothing, so a file of millions of empty records costs nothing to hold.
enum class EntryRole { Options, Picture, Nothing };

EntryRole entryRole(int index, std::string_view name, std::uint32_t size);

// The most one picture entry may hold; a larger one is skipped unread,
// since reading it is what would cost the memory.
constexpr std::int64_t kMaxPictureEntryBytes = std::int64_t(128) << 20;

// Why "Options.ini" is not read when it claims more than kMaxOptionsBytes,
// or an empty string when its size is sound.
std::string optionsSizeProblem(std::uint32_t size);

// Why a picture entry is skipped unread, or an empty string when its size
// is sound.
std::string pictureSizeProblem(std::string_view name, std::uint32_t size);

} // namespace parvell::show
