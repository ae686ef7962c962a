/*
 * Turns the caption text chosen by the show options into UTF-16, rewriting dates in the user's
 * locale on the way. Each step of the date path can fail, and then the plain text is used.
 */
#include "CaptionText.h"

#include "Utf16.h"

#include <showcore/Caption.h>

#include <windows.h>

namespace parvell::win {

namespace {

std::wstring longDate(const show::CalendarDate& date) {
    SYSTEMTIME day = {};
    day.wYear = WORD(date.year);
    day.wMonth = WORD(date.month);
    day.wDay = WORD(date.day);
    wchar_t text[128];
    const int n = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_LONGDATE, &day, nullptr, text,
                                  int(std::size(text)), nullptr);
    // The count includes the terminating null, so 11 means ten characters; 0 means failure and
    // gives an empty string.
    return n > 1 ? std::wstring(text, std::size_t(n - 1)) : std::wstring();
}

} // namespace

std::wstring captionFor(const show::ShowOptions& options, std::string_view storedName) {
    const std::string text = show::captionText(options, storedName);
    if (options.captions == show::CaptionKind::Date && !text.empty()) {
        if (const auto date = show::parseIsoDate(text)) {
            std::wstring formatted = longDate(*date);
            if (!formatted.empty())
                return formatted;
        }
    }
    return widen(text);
}

} // namespace parvell::win
