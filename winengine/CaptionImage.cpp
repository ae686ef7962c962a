#include "CaptionImage.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace parvell::win {

namespace {

// How much of the picture the backdrop hides: dark enough for white text
// on white snow, light enough that the picture still shows through.
constexpr float kBackdropAlpha = 0.6f;
// The backdrop's colour (the text is white).
constexpr float kBackdropGrey = 0.08f;

// How much of pixel (x, y) lies inside a rectangle of w x h with corners
// rounded by `radius`, smoothed over one pixel.
float roundedCoverage(int x, int y, int w, int h, float radius) {
    const float px = float(x) + 0.5f, py = float(y) + 0.5f;
    const float cx = std::clamp(px, radius, float(w) - radius);
    const float cy = std::clamp(py, radius, float(h) - radius);
    const float distance = std::hypot(px - cx, py - cy);
    return std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
}

// GDI objects of one drawing, freed however it ends.
struct Gdi {
    HDC dc = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldFont = nullptr, oldBitmap = nullptr;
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

show::RgbaImage drawCaption(const std::wstring& text, int textHeight, int maxWidth) {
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
    // Grey smoothing, not ClearType: the coverage is the text's alpha.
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
    const int padX = std::max(2, textHeight / 2), padY = std::max(1, textHeight / 4);
    const int textWidth = std::min<int>(measured.right, std::max(1, maxWidth - 2 * padX));
    const int width = textWidth + 2 * padX;
    const int height = int(measured.bottom) + 2 * padY;
    if (textWidth < 1 || measured.bottom < 1)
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
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    std::memset(bits, 0, bytes);

    // White on black: each pixel's brightness is how much text covers it.
    SetBkMode(gdi.dc, TRANSPARENT);
    SetTextColor(gdi.dc, RGB(255, 255, 255));
    RECT box = {padX, padY, padX + textWidth, height - padY};
    DrawTextW(gdi.dc, text.c_str(), int(text.size()), &box, format | DT_END_ELLIPSIS);
    GdiFlush();

    // GDI writes no alpha: text over backdrop is composed here, in
    // straight alpha, from the text's coverage and the backdrop's shape.
    show::RgbaImage out = show::makeRgbaImage(width, height);
    if (out.isNull())
        return {};
    const auto* src = static_cast<const std::uint8_t*>(bits);
    const float radius = std::min(float(height) / 2.0f, float(textHeight) * 0.5f);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = out.row(y);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = src + (std::size_t(y) * std::size_t(width) + x) * 4;
            const float text = float(std::max({p[0], p[1], p[2]})) / 255.0f;
            const float backdrop = kBackdropAlpha * roundedCoverage(x, y, width, height, radius);
            const float alpha = text + backdrop * (1.0f - text);
            const float grey =
                alpha > 0.0f ? (text + kBackdropGrey * backdrop * (1.0f - text)) / alpha : 0.0f;
            const auto g = std::uint8_t(std::lround(std::clamp(grey, 0.0f, 1.0f) * 255.0f));
            row[x * 4 + 0] = g;
            row[x * 4 + 1] = g;
            row[x * 4 + 2] = g;
            row[x * 4 + 3] = std::uint8_t(std::lround(alpha * 255.0f));
        }
    }
    return out;
}

} // namespace parvell::win
