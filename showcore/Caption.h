#pragma once

// What the caption in the bottom right corner of a picture says, and where
// it goes. The caption is part of its picture: the slide recipe draws it
// into the picture's frame, so that it moves with the picture in every
// change, pans and zooms with it and shows on every canvas alike. The
// engines only draw the text, each with its own fonts (SlideText); the
// recipe does the rest:
//
//   std::string text = captionText(options, storedName);
//   if (!text.empty()) {
//       int pixels = captionTextHeight(frameSize);          // the font's height
//       Rect area = captionArea(frameSize, placed, panZoom);
//       image = drawText(text, pixels, captionTextWidthLimit(area.size(), pixels));
//       Rect at = captionRect(frameSize, area, image size);
//       draw the top-left at.width x at.height of image into the frame at at.x, at.y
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

// The part of a frame of `frame` size that the caption of the picture
// placed at `placed` goes in: the part of the picture on the frame (a
// letterboxed, centred or cropped picture's own corner, never the bars
// beside it) and, with pan and zoom, only the part of that which every
// view shows (panZoomSteadyPart), so that the caption zooms with its
// picture but is never cut. When that part is too small for a caption's
// text of captionTextHeight(frame) (narrower than a few letters and an
// ellipsis, or not twice the text's height plus its margins), the whole
// frame: a caption larger than its picture would hide it, and in the
// frame's corner, where it has always been, it still belongs to the slide
// and moves with it; only pan and zoom leave it still there. The whole
// frame too for a picture that is not on it; empty for an empty frame.
Rect captionArea(Size frame, Rect placed, bool panZoom);

// Where a caption image of `caption` size goes in `area` (from
// captionArea) on a frame of `frame` size: its bottom right, a margin of
// about half the text height from both edges. One that does not fit in the
// area with its margins goes into the frame's bottom right corner instead;
// one too large for the frame keeps its top left part there: x and y are
// then at least 0 and the size is cut to the frame. Empty when the frame or
// the caption is.
Rect captionRect(Size frame, Rect area, Size caption);

} // namespace parvell::show
