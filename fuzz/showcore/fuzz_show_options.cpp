// The engine core's reading of "Options.ini" on any bytes: the INI rules,
// integers, the show's options, captions and their dates.

#include "showcore/Caption.h"
#include "showcore/IniText.h"
#include "showcore/ShowOptions.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using parvell::show::IniText;

    const parvell::show::ShowOptions options = parvell::show::readShowOptions(text);
    if (options.showSeconds() < 1 || options.showSeconds() > 240)
        std::abort();
    if ((options.backgroundArgb() >> 24) != 0xFF)
        std::abort();
    if (!options.optionsRead && options.value("ShowSpeed"))
        std::abort();
    options.readInteger("Platform", 0);

    // Captions: dates only for Captions=Date, each a day of the calendar
    // with a name, and never more of them than the text could hold.
    using parvell::show::CaptionKind;
    if (options.captions != CaptionKind::Date && !options.captionDates.empty())
        std::abort();
    if (options.placement().fill != options.fill)
        std::abort();
    std::size_t held = 0;
    for (const auto& [name, date] : options.captionDates) {
        if (name.empty() || !parvell::show::parseIsoDate(date))
            std::abort();
        held += name.size() + date.size() + 2;
        if (parvell::show::captionText(options, name) != date)
            std::abort();
    }
    if (held > size)
        std::abort();
    if (options.captions == CaptionKind::Name &&
        parvell::show::captionText(options, text.substr(0, 300)).size() > 300)
        std::abort();

    // Whatever was read holds only lines of at most 255 bytes, none with a
    // line break, and each key found is the first of its section.
    const IniText ini = IniText::parse(text);
    for (const IniText::Section& s : ini.sections()) {
        if (s.name.size() > IniText::kMaxLineBytes)
            std::abort();
        if (ini.findSection(s.name) == nullptr)
            std::abort();
        for (std::size_t i = 0; i < s.lines.size(); ++i) {
            const std::string& line = s.lines[i];
            if (line.empty() || line.size() > IniText::kMaxLineBytes ||
                line.find_first_of("\r\n\x1a") != std::string::npos)
                std::abort();
            const std::size_t eq = line.find('=');
            if (eq != std::string::npos) {
                const std::string* found = ini.findLine(s.name, line.substr(0, eq));
                if (&s == ini.findSection(s.name) && (found == nullptr || found > &s.lines[i]))
                    std::abort();
            }
        }
    }
    IniText::parseInteger(text, 0);
    return 0;
}
