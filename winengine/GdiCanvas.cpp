/*
 * Converts each picture to a ready BGRA frame when it is set, with the caption already blended in,
 * so that drawing is a single stretched copy to the window. The shown and the coming frame are
 * held apart until promoteComing moves one into the other's place.
 */
#include "GdiCanvas.h"

#include <utility>

namespace parvell::win {

GdiCanvas::GdiCanvas(HWND hwnd, std::uint32_t backgroundArgb)
    : m_hwnd(hwnd), m_background(backgroundArgb) {}

GdiCanvas::Pixels GdiCanvas::toBgra(const ScreenPicture& picture) {
    const show::RgbaImage& frame = picture.frame;
    Pixels p;
    p.width = frame.width;
    p.height = frame.height;
    p.bgra = frame.pixels;
    // The frame comes as RGBA, GDI wants blue first; swapping bytes 0 and 2 of each pixel does it.
    for (std::size_t i = 0; i + 3 < p.bgra.size(); i += 4)
        std::swap(p.bgra[i], p.bgra[i + 2]);
    // The caption over the frame, by its alpha, where it lies on the frame.
    const show::RgbaImage& caption = picture.caption;
    for (int y = 0; y < caption.height; ++y) {
        // The caption may hang over any edge; rows and columns off the frame are skipped, as they
        // would index outside the buffer.
        const int fy = picture.captionY + y;
        if (fy < 0 || fy >= p.height)
            continue;
        const std::uint8_t* src = caption.row(y);
        for (int x = 0; x < caption.width; ++x) {
            const int fx = picture.captionX + x;
            if (fx < 0 || fx >= p.width)
                continue;
            const unsigned a = src[x * 4 + 3];
            std::uint8_t* dst = &p.bgra[(std::size_t(fy) * std::size_t(p.width) + fx) * 4];
            // The caption is still RGBA, hence the mirrored index 2 - c. Adding 127 rounds to the
            // nearest value: white at alpha 128 over black gives (32640 + 127) / 255 = 128.
            for (int c = 0; c < 3; ++c)
                dst[2 - c] =
                    std::uint8_t((src[x * 4 + c] * a + dst[2 - c] * (255 - a) + 127) / 255);
        }
    }
    return p;
}

void GdiCanvas::setShown(const ScreenPicture& picture) {
    m_shown = toBgra(picture);
}

void GdiCanvas::setComing(const ScreenPicture& picture) {
    m_coming = toBgra(picture);
}

void GdiCanvas::promoteComing() {
    m_shown = std::move(m_coming);
    // Moving empties only the vector; this clears the width and height too.
    m_coming = {};
}

void GdiCanvas::drawShown() {
    HDC dc = GetDC(m_hwnd);
    if (!dc)
        return;
    RECT area;
    GetClientRect(m_hwnd, &area);
    // Nothing has been set yet, or an empty frame was: the window is filled with the background
    // alone.
    if (m_shown.bgra.empty()) {
        HBRUSH brush = CreateSolidBrush(
            RGB((m_background >> 16) & 0xff, (m_background >> 8) & 0xff, m_background & 0xff));
        FillRect(dc, &area, brush);
        DeleteObject(brush);
    } else {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = m_shown.width;
        info.bmiHeader.biHeight = -m_shown.height; // rows top to bottom
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetStretchBltMode(dc, HALFTONE);
        // The frame is stretched to the client area, so it still fills a window whose size has
        // changed since.
        StretchDIBits(dc, 0, 0, area.right, area.bottom, 0, 0, m_shown.width, m_shown.height,
                      m_shown.bgra.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
    ReleaseDC(m_hwnd, dc);
}

} // namespace parvell::win
