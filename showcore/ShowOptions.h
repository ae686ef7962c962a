#pragma once

#include "showcore/IniText.h"
#include "showcore/Placement.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace parvell::show {

// "Options.ini" is a few lines of text, the project file a build copies;
// one that claims more than this was not written by a build and is not read.
constexpr std::int64_t kMaxOptionsBytes = std::int64_t(8) << 20;

// What the caption in a picture's corner says.
enum class CaptionKind { None, Name, Date };

// The show's options as the engines use them, read from "Options.ini" by
// the project file's rules. A file that lists no pictures ([Header] Number
// missing, not an integer or not above 0) has its options ignored, as a
// project file's are: every field then keeps its default, and no key of
// the options section is found.
struct ShowOptions {
    static constexpr std::string_view kSection = "Options";

    // As stored. The defaults are what a project file that sets nothing
    // reads as: centred, the first transition, ten seconds, black.
    bool center = true;
    bool autoSize = false;
    bool stretch = false;
    bool keepAspect = false;
    bool random = false;
    std::int32_t showSpeed = 10;
    std::int32_t transition = 0;
    // A colour value (red in the low byte, then green, then blue) merged
    // from ColorR, ColorG and ColorB; the stored BGColor is not trusted.
    std::int32_t bgColor = 0;
    // Added later; absent keys mean off, so older shows look as they did.
    bool fill = false;                        // "Fill"
    bool panZoom = false;                     // "PanZoom"
    CaptionKind captions = CaptionKind::None; // "Captions": Name or Date, any case
    bool ownPicturePerScreen = false;         // "OwnPicturePerScreen"
    // Only with captions == Date: stored name -> "YYYY-MM-DD", from the
    // [CaptionDates] section the build adds. Lines that are not a valid
    // date, one space and a name are skipped; of a name listed twice the
    // first line counts. At most one entry per line of the file, so it
    // stays within the file's size.
    std::map<std::string, std::string, std::less<>> captionDates;
    // Whether the options section was read at all.
    bool optionsRead = false;

    // Seconds a picture stays: ShowSpeed within 1..240.
    int showSeconds() const;
    // The background as 0xFFRRGGBB.
    std::uint32_t backgroundArgb() const;
    PlacementOptions placement() const { return {center, autoSize, stretch, keepAspect, fill}; }

    // Any key of the options section, by the reading rules: the text after
    // its "=", parseInteger of it, or that as a flag (any integer but 0).
    std::optional<std::string> value(std::string_view key) const;
    std::string readString(std::string_view key, std::string_view defaultValue) const;
    std::int32_t readInteger(std::string_view key, std::int32_t defaultValue) const;
    bool readBool(std::string_view key, bool defaultValue) const;

    // Only the options section is kept of the file.
    IniText section;
};

// Reads the bytes of "Options.ini" (or of a project file). Never throws but
// for memory; text longer than kMaxOptionsBytes reads as no options at all.
ShowOptions readShowOptions(std::string_view text);

// The section of dates for Captions=Date, written by the build.
constexpr std::string_view kCaptionDatesSection = "CaptionDates";

// The colour helpers of project files: the parts of a colour value merged
// with wrap-around, and a colour value as 0xFFRRGGBB.
std::int32_t mergeColor(std::int32_t red, std::int32_t green, std::int32_t blue);
std::uint32_t colorToArgb(std::int32_t color);

} // namespace parvell::show
