#include "showcore/Caption.h"

#include "showcore/CaptionLook.h"
#include "showcore/PanZoom.h"

#include <algorithm>
#include <cmath>

namespace parvell::show {

namespace {

std::string_view nameOnly(std::string_view stored) {
    // Names in an archive have no folder, but one from another system may
    // still carry either kind of separator.
    const std::size_t slash = stored.find_last_of("/\\");
    // The folder goes first, so a dot in it can't be taken for the extension's: "a.b/c" gives "c".
    if (slash != std::string_view::npos)
        stored.remove_prefix(slash + 1);
    // A leading dot starts a hidden file's name, not an extension.
    const std::size_t dot = stored.rfind('.');
    if (dot != std::string_view::npos && dot > 0)
        stored = stored.substr(0, dot);
    return stored;
}

// The part `part` (fractions) of `r`, its edges rounded inwards.
Rect partOf(const Rect& r, const ViewRect& part) {
    const int left = r.x + int(std::ceil(double(part.x) * r.width));
    const int top = r.y + int(std::ceil(double(part.y) * r.height));
    const int right = r.x + int(std::floor(double(part.x + part.width) * r.width));
    const int bottom = r.y + int(std::floor(double(part.y + part.height) * r.height));
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Whether `area` holds a caption of text `textHeight` tall with its
// margins: room for a few letters and an ellipsis across, and the text's
// line (with its backdrop, about twice the text height) down.
bool roomForCaption(const Rect& area, int textHeight) {
    const int margin = captionMargin(textHeight);
    return captionTextWidthLimit(area.size(), textHeight) >= 4 * textHeight &&
           area.height >= 2 * textHeight + 2 * margin;
}

// The caller must make sure that at + count lies within text, as nothing here checks it;
// parseIsoDate does so by requiring ten characters first.
bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

std::string captionText(const ShowOptions& options, std::string_view storedName) {
    switch (options.captions) {
    case CaptionKind::Name:
        return std::string(nameOnly(storedName));
    case CaptionKind::Date:
        // The key is the whole stored name, folder and extension included.
        if (auto it = options.captionDates.find(storedName); it != options.captionDates.end())
            return it->second;
        return {};
    case CaptionKind::None:
        break;
    }
    return {};
}

bool isValidDate(const CalendarDate& d) {
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap only when divisible by 400: 2000 has a 29 February, 1900 has not.
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    const int days = kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
    return d.day <= days;
}

std::optional<CalendarDate> parseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    CalendarDate d;
    if (!digitsAt(text, 0, 4, d.year) || !digitsAt(text, 5, 2, d.month) ||
        !digitsAt(text, 8, 2, d.day) || !isValidDate(d))
        return std::nullopt;
    return d;
}

int captionTextHeight(Size frame) {
    return std::max(12, std::min(frame.width, frame.height) / 30);
}

Rect captionArea(Size frame, Rect placed, bool panZoom) {
    if (frame.isEmpty())
        return {};
    const Rect whole{0, 0, frame.width, frame.height};
    Rect area = visiblePart(placed, frame);
    // Pan and zoom look at parts of the picture on the frame (as the
    // renderer does: the placed rectangle cut to the frame).
    if (panZoom && !area.isEmpty())
        area = partOf(area, panZoomSteadyPart());
    if (area.isEmpty() || !roomForCaption(area, captionTextHeight(frame)))
        return whole;
    return area;
}

Rect captionRect(Size frame, Rect area, Size caption) {
    if (frame.isEmpty() || caption.isEmpty())
        return {};
    const int margin = captionMargin(captionTextHeight(frame));
    const Rect inFrame = visiblePart(area, frame);
    if (inFrame.width >= caption.width + 2 * margin &&
        inFrame.height >= caption.height + 2 * margin)
        return {inFrame.x + inFrame.width - margin - caption.width,
                inFrame.y + inFrame.height - margin - caption.height, caption.width,
                caption.height};
    Rect r;
    r.x = std::max(0, frame.width - margin - caption.width);
    r.y = std::max(0, frame.height - margin - caption.height);
    r.width = std::min(caption.width, frame.width - r.x);
    r.height = std::min(caption.height, frame.height - r.y);
    return r;
}

} // namespace parvell::show
