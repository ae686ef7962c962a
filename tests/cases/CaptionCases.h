#pragma once

// Captions over a picture of one colour stretched over a 1920x1080
// screen: where each must be seen and what it must look like. Both
// engines' tests run every row full screen and look at the screen.

#include "cases/CaseScreen.h"

#include <showcore/Caption.h>
#include <showcore/CaptionLook.h>
#include <showcore/ShowOptions.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace parvell::test {

struct CaptionCase {
    const char* name;
    show::CaptionKind captions;
    std::string fileName; // as stored
    Rgb colour;           // of the whole picture
    // With a date ("2019:12:24 18:00:00") the picture is a JPEG that
    // carries it as its EXIF DateTimeOriginal, where the build reads it;
    // without, a PNG, whose date is the day its file was written.
    const char* exifDate = nullptr;
    bool captioned = true; // whether a caption is to be seen at all
    // The least width of the caption's text, in any engine's face: what
    // says that the whole text is drawn, not a part of it.
    int leastTextWidth = 0;
};

// Rows are named in test listings by their names, not their bytes.
inline void PrintTo(const CaptionCase& c, std::ostream* os) {
    *os << c.name;
}

namespace caption {

// The text's height on the case screen, and the margin a caption keeps
// from the edges of its area.
inline int textHeight() {
    return show::captionTextHeight(kCaseScreen);
}
inline int margin() {
    return show::captionMargin(textHeight());
}

// Every row's picture is stretched over the whole screen, so its
// caption's area is the screen.
inline show::Rect area() {
    return show::captionArea(kCaseScreen, {0, 0, kCaseScreen.width, kCaseScreen.height}, false);
}

// What the backdrop makes of the picture's `channel` (0..255): its grey
// at its alpha over the picture.
inline int darkened(int channel) {
    return int(std::lround(show::kCaptionBackdropAlpha * show::kCaptionBackdropGrey * 255.0f +
                           (1.0f - show::kCaptionBackdropAlpha) * float(channel)));
}
inline Rgb backdropOver(const Rgb& picture) {
    return {darkened(picture.red), darkened(picture.green), darkened(picture.blue)};
}

// A backdrop's height: the text's line, from its height to twice that
// (faces differ in how much room a line takes), and the padding above and
// below.
inline int lowestHeight() {
    return textHeight() + 2 * show::captionPaddingY(textHeight());
}
inline int highestHeight() {
    return 2 * textHeight() + 2 * show::captionPaddingY(textHeight());
}

} // namespace caption

inline const std::vector<CaptionCase>& captionCases() {
    using show::CaptionKind;
    // Far wider than the screen in any face at the caption's size.
    static const std::string longName =
        "A very long name for a picture of the harbour at dusk, taken from the old lighthouse "
        "on the northern pier after the fishing boats had come in for the night.png";
    const int h = caption::textHeight();
    static const std::vector<CaptionCase> cases = {
        // "Holiday at sea": fourteen letters and spaces.
        {.name = "name",
         .captions = CaptionKind::Name,
         .fileName = "Holiday at sea.png",
         .colour = colours::red,
         .leastTextWidth = 6 * h},
        // A day, a month and a year, however the engine spells them.
        {.name = "date_from_exif",
         .captions = CaptionKind::Date,
         .fileName = "tree.jpg",
         .colour = colours::lightGrey,
         .exifDate = "2019:12:24 18:00:00",
         .leastTextWidth = 3 * h},
        {.name = "date_of_the_file",
         .captions = CaptionKind::Date,
         .fileName = "tree.png",
         .colour = colours::red,
         .leastTextWidth = 3 * h},
        // Ended in an ellipsis just within the screen.
        {.name = "long_name",
         .captions = CaptionKind::Name,
         .fileName = longName,
         .colour = colours::blue,
         .leastTextWidth = show::captionTextWidthLimit(caption::area().size(), h) - 2 * h},
        {.name = "none",
         .captions = CaptionKind::None,
         .fileName = "Holiday at sea.png",
         .colour = colours::red,
         .captioned = false},
    };
    return cases;
}

} // namespace parvell::test
