#include "showcore/ShowOptions.h"

#include <algorithm>

namespace parvell::show {

int ShowOptions::showSeconds() const {
    return std::clamp(showSpeed, 1, 240);
}

std::uint32_t ShowOptions::backgroundArgb() const {
    return colorToArgb(bgColor);
}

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

ShowOptions readShowOptions(std::string_view text) {
    ShowOptions o;
    if (std::int64_t(text.size()) > kMaxOptionsBytes)
        return o;
    const IniText ini = IniText::parse(text);
    if (ini.readInteger("Header", "Number", 0) <= 0)
        return o;

    o.optionsRead = true;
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
    if (const IniText::Section* options = ini.findSection(s)) {
        IniText::Section& kept = o.section.addSection(options->name);
        for (const std::string& line : options->lines)
            o.section.addLine(kept, line);
    }
    return o;
}

std::int32_t mergeColor(std::int32_t red, std::int32_t green, std::int32_t blue) {
    // Unsigned arithmetic gives the wrap-around without undefined behaviour.
    const std::uint32_t value =
        std::uint32_t(red) + 256u * std::uint32_t(green) + 65536u * std::uint32_t(blue);
    return std::int32_t(value);
}

std::uint32_t colorToArgb(std::int32_t color) {
    const std::uint32_t v = std::uint32_t(color);
    const std::uint32_t r = v & 0xFFu, g = (v >> 8) & 0xFFu, b = (v >> 16) & 0xFFu;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

} // namespace parvell::show
