#pragma once

// What the caption in the bottom right corner of a picture says, and where
// it goes. The engines draw the text themselves (each with its own fonts)
// into an image of straight alpha and hand it to GlRenderer:
//
//   std::string text = captionText(options, storedName);
//   if (!text.empty()) {
//       int pixels = captionTextHeight(frameSize);     // the font's height
//       image = drawText(text, pixels);                 // the engine's own
//       Rect at = captionRect(frameSize, image size);
//       renderer.setNewCaption(top-left at.width x at.height of image, at.x, at.y);
//   }

#include "showcore/Placement.h"
#include "showcore/ShowOptions.h"

#include <optional>
#include <string>
#include <string_view>

namespace parvell::show {

// The caption text for a picture stored under `storedName` (bytes as
// stored, UTF-8): for Name the name without folder and last extension; for
// Date the ISO date from captionDates ("" when none); "" for None. Engines
// format an ISO date for their locale themselves.
std::string captionText(const ShowOptions& options, std::string_view storedName);

// Year, month, day of an ISO date text ("YYYY-MM-DD", exactly ten
// characters, a day that exists in that month and a year from 1); nullopt
// when it is not one.
struct CalendarDate {
    int year = 0, month = 0, day = 0;
    bool operator==(const CalendarDate&) const = default;
};
std::optional<CalendarDate> parseIsoDate(std::string_view text);

// Whether that day exists: year 1..9999, month 1..12, day within the month
// (29 February only in leap years).
bool isValidDate(const CalendarDate& date);

// Text height in pixels for captions on a frame of `frame` size: about 1/30
// of the smaller side, at least 12.
int captionTextHeight(Size frame);

// Where an engine-made caption image of `caption` size goes on the frame:
// bottom right, a margin of about half the text height from both edges;
// clipped inside the frame. A caption too large for that keeps its top
// left part: x and y are then at least 0 and the size is cut to the frame.
// Empty when the frame or the caption is.
Rect captionRect(Size frame, Size caption);

} // namespace parvell::show
