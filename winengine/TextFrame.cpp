/*
 * Draws a text centred on a plain background and returns it as an opaque RGBA frame. GDI draws
 * into a bitmap of the frame's size, whose pixels are then copied over with their colour order
 * changed.
 */
#include "TextFrame.h"

#include <showcore/TextColour.h>

#include <windows.h>

#include <algorithm>

namespace parvell::win {

show::RgbaImage textFrame(const std::wstring& text, show::Size size, std::uint32_t backgroundArgb) {
    show::RgbaImage frame = show::makeRgbaImage(size.width, size.height);
    if (frame.isNull())
        return frame;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.width;
    // Negative for rows from top to bottom, the frame's own order, so the copy below can run
    // straight through.
    info.bmiHeader.biHeight = -size.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dc || !bitmap || !bits) {
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
        return frame;
    }
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    // 0xff102030 gives 16, 32 and 48; the alpha is not used.
    const int r = (backgroundArgb >> 16) & 0xff, g = (backgroundArgb >> 8) & 0xff,
              b = backgroundArgb & 0xff;
    RECT area = {0, 0, size.width, size.height};
    HBRUSH brush = CreateSolidBrush(RGB(r, g, b));
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    const show::RgbColor ink =
        show::textColourOn({std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
    SetTextColor(dc, RGB(ink.r, ink.g, ink.b));
    SetBkMode(dc, TRANSPARENT);
    // A fortieth of the height, but at least 14: a height of 2160 gives 54, while 400 would give
    // 10 and gets 14. Negative asks for the characters' height.
    HFONT font = CreateFontW(-std::max(14, size.height / 40), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                             FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI");
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT inner = {20, 20, size.width - 20, size.height - 20};
    RECT measured = inner;
    const UINT flags = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
    // Only measures. The width and flags must match those of the real drawing, or the lines would
    // break elsewhere and the height be wrong.
    DrawTextW(dc, text.c_str(), -1, &measured, flags | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    // In a frame 1080 high, text 60 high runs from 510 to 570.
    inner.top = (size.height - height) / 2;
    inner.bottom = inner.top + height;
    DrawTextW(dc, text.c_str(), -1, &inner, flags);
    // Finishes any batched drawing before the bits are read.
    GdiFlush();
    const auto* src = static_cast<const std::uint8_t*>(bits);
    // The bitmap holds blue, green, red and a byte GDI does not keep as alpha, so red and blue
    // change places and alpha is set to 255.
    for (std::size_t i = 0; i + 3 < frame.pixels.size(); i += 4) {
        frame.pixels[i] = src[i + 2];
        frame.pixels[i + 1] = src[i + 1];
        frame.pixels[i + 2] = src[i];
        frame.pixels[i + 3] = 255;
    }
    // The font and the bitmap are taken out of the DC before they are deleted.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return frame;
}

} // namespace parvell::win
