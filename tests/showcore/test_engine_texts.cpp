/*
 * Holds the user manual to the engines: the messages they show and the lengths of their
 * transitions must stand in the manual as the code has them. The HTML source is reduced once to
 * plain UTF-8 text, which the tests share and search for sentences built from the engines'
 * constants. A change to such a constant, or to the wording on either side, therefore fails here
 * until both agree.
 */
#include "showcore/EffectChoice.h"
#include "showcore/EngineTexts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace parvell::show;

namespace {

// Appends one code point as one to four UTF-8 bytes, with six bits in each byte after the first:
// 0x201c gives e2 80 9c, the bytes quoted() needs for its search to match.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xc0 | (code >> 6));
        out += char(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += char(0xe0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3f));
        out += char(0x80 | (code & 0x3f));
    } else {
        out += char(0xf0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3f));
        out += char(0x80 | ((code >> 6) & 0x3f));
        out += char(0x80 | (code & 0x3f));
    }
}

// The manual as a reader sees it: no tags, entities decoded, every run of
// white space one blank (the source breaks its lines anywhere).
std::string manualText() {
    // A file that cannot be opened leaves the text empty, which the first test reports with the
    // path.
    std::ifstream in(PARVELL_SOURCE_DIR "/docs/parvell.html", std::ios::binary);
    std::stringstream raw;
    raw << in.rdbuf();
    const std::string html = raw.str();
    const std::map<std::string, std::uint32_t> named = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xa0}};
    std::string text;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<') {
            // A tag leaves no blank behind, so the words on both sides of it join unless the
            // source has white space there. A '<' that never closes drops the rest of the text.
            const std::size_t end = html.find('>', i);
            i = end == std::string::npos ? html.size() : end + 1;
            continue;
        }
        if (html[i] == '&') {
            const std::size_t end = html.find(';', i);
            // Only a ';' close by ends an entity; otherwise the '&' counts as plain text and is
            // copied below.
            if (end != std::string::npos && end - i < 12) {
                const std::string name = html.substr(i + 1, end - i - 1);
                std::uint32_t code = 0;
                if (name.size() > 1 && name[0] == '#')
                    code = name[1] == 'x' || name[1] == 'X'
                               ? std::uint32_t(std::stoul(name.substr(2), nullptr, 16))
                               : std::uint32_t(std::stoul(name.substr(1)));
                else if (const auto it = named.find(name); it != named.end())
                    code = it->second;
                // Code 0 means a name the map does not hold: the '&' is then kept and what follows
                // is read as ordinary characters.
                if (code) {
                    appendUtf8(text, code == 0xa0 ? ' ' : code);
                    i = end + 1;
                    continue;
                }
            }
        }
        // The cast is needed for UTF-8 bytes above 0x7f, which can be negative as char; isspace is
        // undefined for such values.
        if (std::isspace(static_cast<unsigned char>(html[i]))) {
            if (!text.empty() && text.back() != ' ')
                text += ' ';
        } else {
            text += html[i];
        }
        ++i;
    }
    return text;
}

const std::string& manual() {
    // Built on the first call and kept, so the file is read and stripped once for all tests in the
    // process.
    static const std::string text = manualText();
    return text;
}

// The manual's quotation marks, as its entities &#8220; and &#8221; read.
std::string quoted(const std::string& s) {
    return "\u201c" + s + "\u201d";
}

// Milliseconds as the manual writes seconds: "0.4", "2".
std::string secondsText(int milliseconds) {
    std::string s = std::to_string(milliseconds / 1000);
    if (int rest = milliseconds % 1000) {
        // Adding 1000 and cutting the first digit keeps leading zeros: 1050 ms has rest 50, so
        // "1050" becomes "050", then "05", and the result is "1.05". As rest is not 0, the loop
        // below stops at a nonzero digit.
        std::string fraction = std::to_string(1000 + rest).substr(1);
        while (fraction.back() == '0')
            fraction.pop_back();
        s += "." + fraction;
    }
    return s;
}

TEST(EngineTexts, ManualIsReadAsAReaderSeesIt) {
    ASSERT_FALSE(manual().empty()) << "cannot read " PARVELL_SOURCE_DIR "/docs/parvell.html";
    // Its own words, across a line break of the source and its entities.
    EXPECT_NE(manual().find(quoted("Nothing To Save")), std::string::npos);
    EXPECT_EQ(manual().find("&#"), std::string::npos);
    EXPECT_EQ(secondsText(400), "0.4");
    EXPECT_EQ(secondsText(2000), "2");
    EXPECT_EQ(secondsText(1250), "1.25");
}

// What the engines show that the manual quotes, word for word and whole.
TEST(EngineTexts, EveryTextTheManualQuotesIsTheEnginesOwn) {
    const struct {
        const char* name;
        const char* text;
    } quotes[] = {
        {"kCannotBeShownText", kCannotBeShownText},
        {"kDamagedWhileShowingText", kDamagedWhileShowingText},
    };
    for (const auto& q : quotes)
        EXPECT_NE(manual().find(quoted(q.text)), std::string::npos)
            << q.name << " is not quoted in the manual as \"" << q.text << "\"";
    // The details follow the quoted words, on a line of their own.
    EXPECT_EQ(cannotBeShownText("cut short"), std::string(kCannotBeShownText) + "\n(cut short)");
}

TEST(EngineTexts, ChangesLastAsLongAsTheManualSays) {
    const std::map<int, std::string> parts = {{2, "half"}, {3, "third"}, {4, "quarter"}};
    // Ends the test here, before parts.at below would throw for a fraction the map has no word
    // for.
    ASSERT_TRUE(parts.count(kTransitionPartOfHold)) << kTransitionPartOfHold;
    const std::string said = "lasting about a " + parts.at(kTransitionPartOfHold) +
                             " of the time a picture stays (at least " +
                             secondsText(kShortestTransitionMilliseconds) + " and at most " +
                             secondsText(kLongestTransitionMilliseconds) + " seconds)";
    EXPECT_NE(manual().find(said), std::string::npos) << "the manual does not say: " << said;

    // And the changes keep to those constants: the shortest show, one
    // in between and the longest.
    EXPECT_EQ(transitionMilliseconds(1), kShortestTransitionMilliseconds);
    // The plain division holds only for a length between the two bounds: a third of 3000 is 1000
    // ms, while a third of 1000 is 333 and is raised to the shortest.
    EXPECT_EQ(transitionMilliseconds(3), 3000 / kTransitionPartOfHold);
    EXPECT_EQ(transitionMilliseconds(240), kLongestTransitionMilliseconds);
}

} // namespace
