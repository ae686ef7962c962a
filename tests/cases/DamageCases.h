#pragma once

// Damaged and hostile copies of a sound two-picture screensaver (a red
// picture, then a blue one), and what each engine must make of them. Each
// engine's tests run the rows for its platform full screen.

#include <showcore/EnginePlatform.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace parvell::test {

// A place in the built screensaver: a landmark of its layout and an
// offset from it.
struct FileSpot {
    enum class From {
        FileEnd,      // one past the last byte (so -1 is the last byte)
        ArchiveStart, // the archive's first byte, just after the engine
        DataEnd,      // one past the last picture's stored bytes: the registry follows
    };
    From from = From::FileEnd;
    std::int64_t offset = 0;
};

// An entry of zero bytes, deflated, claiming `statedSize` bytes (its own
// length when negative); every CRC of the archive stays right.
struct ZeroEntry {
    const char* name;
    std::int64_t length;
    std::int64_t statedSize = -1;
};

struct DamageCase {
    // When the engine finds what is wrong, and what it does then.
    enum class Found {
        AtOpen,       // before any picture: a message, status 1
        WhileShowing, // by the check behind the show: the pictures stop, a message, status 1
        Skipped,      // hostile entries are passed over unread; the show goes on, status 0
    };
    // How a message is left: a key, or its own few seconds.
    enum class Dismissed { ByKey, ByItself };

    const char* name;
    Found found;
    Dismissed dismissed = Dismissed::ByKey;
    // The bytes' damage: the file cut to end at `cutAt`, or `flipMask`
    // xor'ed into the byte at `flipAt`.
    std::optional<FileSpot> cutAt = std::nullopt;
    std::optional<FileSpot> flipAt = std::nullopt;
    std::uint8_t flipMask = 0;
    // Or the archive written anew from crafted entries: "Options.ini"
    // replaced by zeros of this length (when not negative), and these
    // entries put after it.
    std::int64_t optionsLength = -1;
    std::vector<ZeroEntry> inserted = {};
    // Words of the archive reader that the engine must pass on (in its
    // message on stderr or its trace): they say what went wrong where.
    // Of damage, the engine also names the file, in words of its own
    // (damageWords).
    std::vector<std::string> said = {};
    // Whether the Windows engine is held to the row too.
    bool onWindows = true;

    bool crafted() const { return optionsLength >= 0 || !inserted.empty(); }
};

// Rows are named in test listings by their names, not their bytes.
inline void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

inline const std::vector<DamageCase>& damageCases() {
    using Found = DamageCase::Found;
    using Dismissed = DamageCase::Dismissed;
    using From = FileSpot::From;
    static const std::vector<DamageCase> cases = {
        // Cut short, the file's last 36 bytes are taken for its trailer.
        // Which of their fields is found wrong first depends on the bytes
        // in front (the registry holds each picture's path, the trailer the
        // CRC over them), so the row says only that the trailer is.
        {.name = "trailer_cut_short",
         .found = Found::AtOpen,
         .dismissed = Dismissed::ByItself,
         .cutAt = FileSpot{From::FileEnd, -7},
         .said = {"the archive trailer"}},
        {.name = "cut_into_the_registry",
         .found = Found::AtOpen,
         .cutAt = FileSpot{From::FileEnd, -100},
         .said = {"the archive trailer"}},
        // What the reader makes of the engine's own last bytes is the
        // engine file's business; that there is no show is not. The
        // Windows engine's file ends in the zeros that pad its last
        // section, and 36 zeros are an archive with no entries (a show of
        // the background alone), so the row is Linux's.
        {.name = "cut_to_the_engine",
         .found = Found::AtOpen,
         .dismissed = Dismissed::ByItself,
         .cutAt = FileSpot{From::ArchiveStart, 0},
         .onWindows = false},
        // Found behind the show, the message is left both ways.
        {.name = "flipped_byte_in_a_picture",
         .found = Found::WhileShowing,
         .flipAt = FileSpot{From::DataEnd, -30},
         .flipMask = 0x40,
         .said = {"; the archive is damaged"}},
        {.name = "flipped_byte_in_a_picture_left_to_go",
         .found = Found::WhileShowing,
         .dismissed = Dismissed::ByItself,
         .flipAt = FileSpot{From::DataEnd, -30},
         .flipMask = 0x40,
         .said = {"; the archive is damaged"}},
        // How the registry's deflated stream then fails depends on what it
        // holds, which the pictures' paths change.
        {.name = "flipped_byte_in_the_registry",
         .found = Found::AtOpen,
         .dismissed = Dismissed::ByItself,
         .flipAt = FileSpot{From::DataEnd, 10},
         .flipMask = 0x01,
         .said = {"the archive registry cannot be read: "}},
        {.name = "flipped_byte_in_the_trailer_count",
         .found = Found::AtOpen,
         .flipAt = FileSpot{From::FileEnd, -32},
         .flipMask = 0x10,
         .said = {"the archive registry cannot be read: the compressed data holds fewer bytes"}},
        // Sound in every CRC, but far too large to be a show's options:
        // read, it would take memory without end. Just past the bound, so
        // the file stays small: 9 KB stored.
        {.name = "options_far_too_large",
         .found = Found::AtOpen,
         .optionsLength = 9 << 20,
         .said = {"\"Options.ini\" claims 9437184 bytes, far more than a show's options"}},
        {.name = "entries_larger_than_any_picture",
         .found = Found::Skipped,
         .inserted =
             {
                 // What it says it holds, just past the bound: 129 KB stored.
                 {"vast.bmp", (128 << 20) + 1},
                 // Claims nearly 2 GiB, holds a few bytes.
                 {"claims.bmp", 16, 0x7fffffff},
                 // Claims a little, runs on for 8 MiB: reading stops at the
                 // claim.
                 {"runs-on.bmp", 8 << 20, 1000},
             },
         .said = {"vast.bmp: it claims 134217729 bytes, more than the 128 MiB",
                  "claims.bmp: it claims 2147483647 bytes",
                  "runs-on.bmp\") is damaged: the compressed data holds more"}},
    };
    return cases;
}

// The rows that `platform`'s engine is held to.
inline std::vector<DamageCase> damageCasesFor(show::EnginePlatform platform) {
    std::vector<DamageCase> cases;
    for (const DamageCase& c : damageCases())
        if (platform == show::EnginePlatform::Linux || c.onWindows)
            cases.push_back(c);
    return cases;
}

// What an engine says of damage in words of its own, before the reader's.
// Found at once, both say that the screensaver cannot be shown; found
// behind the show, the Linux engine says so too, on stderr, and the
// Windows engine's trace calls the file damaged.
inline std::string damageWords(DamageCase::Found found, show::EnginePlatform platform) {
    switch (found) {
    case DamageCase::Found::AtOpen:
        return "cannot be shown";
    case DamageCase::Found::WhileShowing:
        return platform == show::EnginePlatform::Linux ? "cannot be shown" : "damaged: ";
    case DamageCase::Found::Skipped:
        break;
    }
    return {};
}

// The row of that name; throws when there is none.
inline const DamageCase& damageCase(const std::string& name) {
    for (const DamageCase& c : damageCases())
        if (name == c.name)
            return c;
    throw std::out_of_range("no damage case named " + name);
}

} // namespace parvell::test
