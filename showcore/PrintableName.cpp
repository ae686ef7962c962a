/*
 * Turns the bytes of a stored name into text a terminal can show. Both public functions walk the
 * name with nextCodePoint, which moves the position on by at least one byte each time, so the
 * loops end on any input. Because they share that decoder and isControl, hasControlCharacters is
 * true exactly when printableName writes an escape.
 */
#include "showcore/PrintableName.h"

#include <cstdint>
#include <cstdio>

namespace parvell::show {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at `at`, advancing it; a byte that starts no
// valid sequence (overlong, surrogate, cut short, beyond U+10FFFF) is one
// U+FFFD, as the Qt side decodes file names.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        least = 0x10000;
    } else {
        // A stray continuation byte (0x80 to 0xBF) or a lead of 0xF8 and above.
        ++at;
        return kReplacement;
    }
    if (at + std::size_t(length) > text.size()) {
        ++at;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char b = byte(at + std::size_t(i));
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is read again as
            // a possible start: E2 82 41 gives U+FFFD twice, then "A".
            ++at;
            return kReplacement;
        }
        value = (value << 6) | (b & 0x3F);
    }
    // The least value per length rejects overlong forms; C0 9B would otherwise pass for the escape
    // character 0x1B.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++at;
        return kReplacement;
    }
    at += std::size_t(length);
    return value;
}

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// Does no checking of its own: c must be a valid code point, as nextCodePoint returns.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string printableName(std::string_view name) {
    std::string text;
    text.reserve(name.size() + 16);
    for (std::size_t at = 0; at < name.size();) {
        const char32_t c = nextCodePoint(name, at);
        if (isControl(c)) {
            // Controls end at 0x9F, so two hex digits do: four characters and the terminating
            // zero. The bytes C2 9B decode to 0x9B and print as \x9b.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", unsigned(c));
            text += escaped;
        } else {
            appendUtf8(text, c);
        }
    }
    return text;
}

bool hasControlCharacters(std::string_view name) {
    for (std::size_t at = 0; at < name.size();)
        if (isControl(nextCodePoint(name, at)))
            return true;
    return false;
}

} // namespace parvell::show
