/*
 * Splits INI text into sections of raw lines and answers lookups through two levels of hash index:
 * folded section name to position in the section vector, then folded key to position in that
 * section's lines. Parsing and later additions share addSection and addLine, so both fill the
 * indexes alike. A read runs from value through findLine to findSection, and a number is parsed
 * anew on each call. The indexes hold positions and so outlast a growing vector, but a pointer or
 * reference handed out may dangle once a section or line is added.
 */
#include "showcore/IniText.h"

#include <algorithm>
#include <limits>

namespace parvell::show {

// Bytes outside A to Z pass through unchanged, so UTF-8 sequences stay whole, but accented letters
// keep their case and compare as different.
std::string IniText::asciiFold(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

IniText IniText::parse(std::string_view all, Fold fold) {
    IniText ini(fold);
    // The cut comes before lines are split, so a Ctrl+Z in mid-line keeps what precedes it: "a=1",
    // Ctrl+Z, "2" reads as "a=1".
    std::size_t end = all.find(kCtrlZ);
    if (end == std::string_view::npos)
        end = all.size();

    Section* current = nullptr;
    std::size_t pos = 0;
    while (pos < end) {
        std::size_t stop = pos;
        while (stop < end && all[stop] != '\r' && all[stop] != '\n')
            ++stop;
        // Only the view is shortened; pos still moves to the real line end, so the bytes past the
        // limit are skipped rather than read as another line.
        const std::string_view line =
            all.substr(pos, std::min<std::size_t>(stop - pos, kMaxLineBytes));
        pos = stop;
        if (pos < end && all[pos] == '\r') {
            ++pos;
            if (pos < end && all[pos] == '\n')
                ++pos;
        } else if (pos < end) {
            ++pos; // a line feed on its own
        }

        if (line.empty())
            continue;
        // The bracket must be the very last byte: "[a] " with a trailing blank is an ordinary line
        // of the current section, while "[]" starts a section with an empty name.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string_view name = line.substr(1, line.size() - 2);
            if (ini.findSection(name))
                current = nullptr; // a repeated section is dropped with its lines
            else
                current = &ini.addSection(std::string(name));
            continue;
        }
        if (current)
            ini.addLine(*current, std::string(line));
    }
    return ini;
}

IniText::Section& IniText::addSection(std::string name) {
    // Must run before the push, while the vector's size is still the new section's position, and
    // before the name is moved from.
    m_sectionIndex.emplace(m_fold(name), m_sections.size());
    m_sections.push_back(Section{std::move(name), {}, {}});
    return m_sections.back();
}

void IniText::addLine(Section& section, std::string line) {
    const std::size_t eq = line.find('=');
    // emplace leaves an existing key alone, which is what makes the first line win: after "a=1"
    // and "A=2" both lines are stored, but "a" still leads to the first.
    if (eq != std::string::npos)
        section.keys.emplace(m_fold(std::string_view(line).substr(0, eq)), section.lines.size());
    section.lines.push_back(std::move(line));
}

// The key index is not updated, so the new line has to keep the old line's key; an index past the
// end throws std::out_of_range.
void IniText::replaceLine(Section& section, std::size_t index, std::string line) {
    section.lines.at(index) = std::move(line);
}

const IniText::Section* IniText::findSection(std::string_view name) const {
    const auto it = m_sectionIndex.find(m_fold(name));
    return it == m_sectionIndex.end() ? nullptr : &m_sections[it->second];
}

IniText::Section* IniText::findSection(std::string_view name) {
    const auto it = m_sectionIndex.find(m_fold(name));
    return it == m_sectionIndex.end() ? nullptr : &m_sections[it->second];
}

const std::string* IniText::findLine(std::string_view section, std::string_view key) const {
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    const auto it = s->keys.find(m_fold(key));
    return it == s->keys.end() ? nullptr : &s->lines[it->second];
}

std::optional<std::string> IniText::value(std::string_view section, std::string_view key) const {
    const std::string* line = findLine(section, key);
    if (!line)
        return std::nullopt;
    // Only lines with an "=" are indexed as keys. "a=b=c" gives "b=c", and "a=" gives an empty
    // string, which is not the same as a missing key.
    return line->substr(line->find('=') + 1);
}

std::string IniText::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    std::optional<std::string> v = value(section, key);
    return v ? std::move(*v) : std::string(defaultValue);
}

std::int32_t IniText::readInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const {
    const std::optional<std::string> v = value(section, key);
    return v ? parseInteger(*v, defaultValue) : defaultValue;
}

bool IniText::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::int32_t IniText::parseInteger(std::string_view text, std::int32_t defaultValue) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    bool hex = false;
    if (i < n && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == n)
        return defaultValue; // no digits at all

    std::uint64_t value = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return defaultValue; // trailing text of any kind
        // Checking the limit after each digit keeps the 64-bit value from overflowing, however
        // long the text is.
        value = value * (hex ? 16 : 10) + std::uint64_t(digit);
        // Hexadecimal is a 32-bit pattern; decimal must fit a signed 32-bit
        // value once the sign is applied.
        if (hex && value > 0xFFFFFFFFull)
            return defaultValue;
        if (!hex && value > 2147483648ull)
            return defaultValue;
    }

    if (hex) {
        const std::uint32_t pattern = std::uint32_t(value);
        // Negating as unsigned wraps instead of overflowing: "$FFFFFFFF" and "-$1" both give -1.
        return std::int32_t(negative ? 0u - pattern : pattern);
    }
    // The magnitude 2147483648 has no positive 32-bit form to negate, so the minimum is returned
    // directly; without a minus sign the same magnitude falls to the default below.
    if (negative)
        return value == 2147483648ull ? std::numeric_limits<std::int32_t>::min()
                                      : -std::int32_t(value);
    if (value > 2147483647ull)
        return defaultValue;
    return std::int32_t(value);
}

} // namespace parvell::show
