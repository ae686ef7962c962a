#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace parvell::show {

// The INI dialect of project files and of a show's "Options.ini", as the
// tool has always read it:
//  - a carriage return or a line feed ends a line (a line feed right after a
//    carriage return belongs to it); a Ctrl+Z ends the file; only the first
//    255 bytes of a line count; empty lines are skipped;
//  - "[name]" starts a section; names and keys compare without regard to
//    case; of a section named twice only the first counts, its later lines
//    are dropped; lines before the first section are ignored;
//  - a key's line is the first line of its section whose text before its
//    first "=" is the key; its value is the text after that "=".
// Text is kept as the bytes it was (UTF-8), so limits count bytes. Lines
// that are no key (comments, anything else) are kept too, for a writer that
// puts the file back together.
class IniText {
public:
    static constexpr int kMaxLineBytes = 255;
    static constexpr char kCtrlZ = 26;

    // How names and keys are brought to one case before they are compared.
    // The default lowers ASCII letters; the Qt side folds all of Unicode.
    using Fold = std::string (*)(std::string_view text);
    static std::string asciiFold(std::string_view text);

    struct Section {
        std::string name;               // as written, without the brackets
        std::vector<std::string> lines; // every line after it, as written
        // Folded key -> index of its first line in `lines`.
        std::unordered_map<std::string, std::size_t> keys;
    };

    explicit IniText(Fold fold = asciiFold) : m_fold(fold) {}

    // Reads `bytes` by the rules above.
    static IniText parse(std::string_view bytes, Fold fold = asciiFold);

    const std::vector<Section>& sections() const { return m_sections; }
    const Section* findSection(std::string_view name) const;
    Section* findSection(std::string_view name);

    // The first line of `section` that defines `key`; null when there is none.
    const std::string* findLine(std::string_view section, std::string_view key) const;
    // The text after the "=" of that line.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // parseInteger of the value; the default when the key is missing.
    std::int32_t readInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;
    // Any integer but 0 is true.
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // For a writer: a new section at the end (the caller makes sure there
    // is none of that name yet), a line at a section's end, a line replaced
    // in its place. Keys are indexed as when reading.
    Section& addSection(std::string name);
    void addLine(Section& section, std::string line);
    void replaceLine(Section& section, std::size_t index, std::string line);

    std::string fold(std::string_view text) const { return m_fold(text); }

    // Parses an integer value: blanks, an optional sign, then decimal digits,
    // or up to 8 hexadecimal digits after "$" or "0x" (a 32-bit pattern);
    // anything else, trailing text included, or a decimal value outside 32
    // bits, gives the default.
    static std::int32_t parseInteger(std::string_view text, std::int32_t defaultValue);

private:
    Fold m_fold;
    std::vector<Section> m_sections;
    // Folded name -> index in m_sections.
    std::unordered_map<std::string, std::size_t> m_sectionIndex;
};

} // namespace parvell::show
