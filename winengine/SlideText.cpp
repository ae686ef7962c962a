/*
 * Finds a caption's words and draws them as coverage, one byte for each pixel. The words leave
 * captionWords() as UTF-8 and drawCaption() takes UTF-8, with UTF-16 used in between for Windows.
 * Drawing measures the text, makes a bitmap of that size, draws white on black and keeps only the
 * brightness, so the caption's colour is left to whoever uses the coverage. When there is nothing
 * to draw or a GDI object cannot be made, the coverage is empty.
 */
#include "SlideText.h"

#include "Utf16.h"

#include <showcore/Caption.h>

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace parvell::win {

namespace {

std::wstring longDate(const show::CalendarDate& date) {
    SYSTEMTIME day = {};
    // The weekday stays 0, as Windows works it out from the date.
    day.wYear = WORD(date.year);
    day.wMonth = WORD(date.month);
    day.wDay = WORD(date.day);
    wchar_t text[128];
    const int n = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_LONGDATE, &day, nullptr, text,
                                  int(std::size(text)), nullptr);
    // The count includes the closing null: 14 means 13 characters, 1 an empty text and 0 a
    // failure.
    return n > 1 ? std::wstring(text, std::size_t(n - 1)) : std::wstring();
}

// GDI objects of one drawing, freed however it ends.
struct Gdi {
    HDC dc = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldFont = nullptr, oldBitmap = nullptr;
    // The old objects go back first, because a font or bitmap should not be deleted while a DC has
    // it selected. Members not set yet are skipped, so drawing may return early at any step.
    ~Gdi() {
        if (oldBitmap)
            SelectObject(dc, oldBitmap);
        if (oldFont)
            SelectObject(dc, oldFont);
        if (bitmap)
            DeleteObject(bitmap);
        if (font)
            DeleteObject(font);
        if (dc)
            DeleteDC(dc);
    }
};

} // namespace

std::wstring captionFor(const show::ShowOptions& options, std::string_view storedName) {
    const std::string text = show::captionText(options, storedName);
    if (options.captions == show::CaptionKind::Date && !text.empty()) {
        // A text that is not an ISO date falls through and is shown as it stands.
        if (const auto date = show::parseIsoDate(text)) {
            std::wstring formatted = longDate(*date);
            if (!formatted.empty())
                return formatted;
        }
    }
    return widen(text);
}

std::string SlideText::captionWords(const show::ShowOptions& options, std::string_view storedName) {
    return narrow(captionFor(options, storedName));
}

show::TextCoverage SlideText::drawCaption(std::string_view utf8, int textHeight, int maxWidth) {
    const std::wstring text = widen(utf8);
    if (text.empty() || textHeight < 1)
        return {};
    Gdi gdi;
    gdi.dc = CreateCompatibleDC(nullptr);
    if (!gdi.dc)
        return {};
    LOGFONTW font = {};
    font.lfHeight = -textHeight; // the characters' height, not the cell's
    font.lfWeight = FW_SEMIBOLD;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = ANTIALIASED_QUALITY;
    wcscpy(font.lfFaceName, L"Segoe UI");
    gdi.font = CreateFontIndirectW(&font);
    if (!gdi.font)
        return {};
    gdi.oldFont = SelectObject(gdi.dc, gdi.font);

    // Measured whole (an ellipsis would measure a box of no width as one).
    const UINT format = DT_SINGLELINE | DT_NOPREFIX;
    RECT measured = {0, 0, 0, 0};
    DrawTextW(gdi.dc, text.c_str(), int(text.size()), &measured, DT_CALCRECT | format);
    // Text 900 wide with a limit of 600 gets a box of 600 and is cut with an ellipsis when drawn.
    // A limit of 0 or less counts as 1, so the width never turns negative.
    const int width = std::min<int>(measured.right, std::max(1, maxWidth));
    const int height = int(measured.bottom);
    if (width < 1 || height < 1)
        return {};

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    gdi.bitmap = CreateDIBSection(gdi.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!gdi.bitmap || !bits)
        return {};
    gdi.oldBitmap = SelectObject(gdi.dc, gdi.bitmap);
    // Rows of 32-bit pixels have no padding, so this covers the whole bitmap.
    std::memset(bits, 0, std::size_t(width) * std::size_t(height) * 4);

    // White on black: each pixel's brightness is how much text covers it.
    SetBkMode(gdi.dc, TRANSPARENT);
    SetTextColor(gdi.dc, RGB(255, 255, 255));
    RECT box = {0, 0, width, height};
    DrawTextW(gdi.dc, text.c_str(), int(text.size()), &box, format | DT_END_ELLIPSIS);
    // GDI may hold drawing back in a batch; it has to be finished before the bits are read
    // directly.
    GdiFlush();

    show::TextCoverage out;
    out.width = width;
    out.height = height;
    out.coverage.resize(std::size_t(width) * std::size_t(height));
    const auto* src = static_cast<const std::uint8_t*>(bits);
    // The pixel at index 5 is read from bytes 20 to 22. The fourth byte is left out, since it
    // holds no colour.
    for (std::size_t i = 0; i < out.coverage.size(); ++i)
        out.coverage[i] = std::max({src[i * 4], src[i * 4 + 1], src[i * 4 + 2]});
    return out;
}

} // namespace parvell::win
