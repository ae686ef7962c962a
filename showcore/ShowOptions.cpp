/*
 * Reads the text of "Options.ini" into a ShowOptions and answers questions about it afterwards.
 * readShowOptions checks the length, parses, checks the picture count, and only then fills the
 * fields; it also copies the options section, which value and the read functions look keys up in.
 * Colours pass through mergeColor when read and colorToArgb when used.
 */
#include "showcore/ShowOptions.h"

#include "showcore/Caption.h"

#include <algorithm>

namespace parvell::show {

// showSpeed itself stays as stored; only the result is limited, so 0 or -5 gives 1 and 500 gives
// 240.
int ShowOptions::showSeconds() const {
    return std::clamp(showSpeed, 1, 240);
}

std::uint32_t ShowOptions::backgroundArgb() const {
    return colorToArgb(bgColor);
}

// This and the three readers below see only the kept section. It stays empty when the options were
// ignored, so the readers then fall back on defaultValue.
std::optional<std::string> ShowOptions::value(std::string_view key) const {
    return section.value(kSection, key);
}

std::string ShowOptions::readString(std::string_view key, std::string_view defaultValue) const {
    return section.readString(kSection, key, defaultValue);
}

std::int32_t ShowOptions::readInteger(std::string_view key, std::int32_t defaultValue) const {
    return section.readInteger(kSection, key, defaultValue);
}

bool ShowOptions::readBool(std::string_view key, bool defaultValue) const {
    return section.readBool(kSection, key, defaultValue);
}

namespace {

// Any other word, and an empty text, means no caption.
CaptionKind captionKind(std::string_view text) {
    // Blanks around the word are forgiven, as parseInteger forgives them
    // around a number.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    const std::string word = IniText::asciiFold(text);
    if (word == "name")
        return CaptionKind::Name;
    if (word == "date")
        return CaptionKind::Date;
    return CaptionKind::None;
}

// "YYYY-MM-DD name" lines, whatever their keys: the build numbers them, but
// a name is what a picture is found by.
void readCaptionDates(const IniText& ini, ShowOptions& o) {
    const IniText::Section* dates = ini.findSection(kCaptionDatesSection);
    if (!dates)
        return;
    constexpr std::size_t kDateLength = 10;
    for (const std::string& line : dates->lines) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string_view value = std::string_view(line).substr(equals + 1);
        // The shortest value accepted is the date, one space and a one-character name. Checking
        // the length first also keeps the index below within the value.
        if (value.size() < kDateLength + 2 || value[kDateLength] != ' ')
            continue;
        const std::string_view date = value.substr(0, kDateLength);
        if (!parseIsoDate(date))
            continue;
        // emplace keeps the first line of a name listed twice.
        o.captionDates.emplace(std::string(value.substr(kDateLength + 1)), std::string(date));
    }
}

} // namespace

ShowOptions readShowOptions(std::string_view text) {
    ShowOptions o;
    // Comes before parsing, so an oversized text costs no parsing work or memory.
    if (std::int64_t(text.size()) > kMaxOptionsBytes)
        return o;
    const IniText ini = IniText::parse(text);
    if (ini.readInteger("Header", "Number", 0) <= 0)
        return o;

    o.optionsRead = true;
    // The defaults below repeat the member initializers of ShowOptions. Keep the two in step, or a
    // file lacking a key would read differently from one that is ignored.
    const std::string_view s = ShowOptions::kSection;
    o.center = ini.readBool(s, "Center", true);
    o.autoSize = ini.readBool(s, "AutoSize", false);
    o.stretch = ini.readBool(s, "Stretch", false);
    o.keepAspect = ini.readBool(s, "KeepAspect", false);
    o.random = ini.readBool(s, "Random", false);
    o.showSpeed = ini.readInteger(s, "ShowSpeed", 10);
    o.transition = ini.readInteger(s, "Transition", 0);
    o.bgColor = mergeColor(ini.readInteger(s, "ColorR", 0), ini.readInteger(s, "ColorG", 0),
                           ini.readInteger(s, "ColorB", 0));
    o.fill = ini.readBool(s, "Fill", false);
    o.panZoom = ini.readBool(s, "PanZoom", false);
    o.captions = captionKind(ini.readString(s, "Captions", ""));
    o.ownPicturePerScreen = ini.readBool(s, "OwnPicturePerScreen", false);
    if (o.captions == CaptionKind::Date)
        readCaptionDates(ini, o);
    // Copies the lines as they are, so keys that have no field above can still be looked up. The
    // parsed file itself is dropped on return.
    if (const IniText::Section* options = ini.findSection(s)) {
        IniText::Section& kept = o.section.addSection(options->name);
        for (const std::string& line : options->lines)
            o.section.addLine(kept, line);
    }
    return o;
}

// Parts are not limited to 0..255: a red of 256 carries into green as 1. Red 255, green 128 and
// blue 0 make 33023, or 0x0080FF.
std::int32_t mergeColor(std::int32_t red, std::int32_t green, std::int32_t blue) {
    // Unsigned arithmetic gives the wrap-around without undefined behaviour.
    const std::uint32_t value =
        std::uint32_t(red) + 256u * std::uint32_t(green) + 65536u * std::uint32_t(blue);
    return std::int32_t(value);
}

// Swaps red and blue around and sets full alpha, ignoring the top byte of the stored value:
// 0x0080FF becomes 0xFFFF8000.
std::uint32_t colorToArgb(std::int32_t color) {
    const std::uint32_t v = std::uint32_t(color);
    const std::uint32_t r = v & 0xFFu, g = (v >> 8) & 0xFFu, b = (v >> 16) & 0xFFu;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

} // namespace parvell::show
