#include "GdiCanvas.h"

#include <utility>

namespace parvell::win {

GdiCanvas::GdiCanvas(HWND hwnd, std::uint32_t backgroundArgb)
    : m_hwnd(hwnd), m_background(backgroundArgb) {}

GdiCanvas::Pixels GdiCanvas::toBgra(const show::RgbaImage& frame) {
    Pixels p;
    p.width = frame.width;
    p.height = frame.height;
    p.bgra = frame.pixels;
    for (std::size_t i = 0; i + 3 < p.bgra.size(); i += 4)
        std::swap(p.bgra[i], p.bgra[i + 2]);
    return p;
}

void GdiCanvas::setShown(const show::RgbaImage& frame) {
    m_shown = toBgra(frame);
}

void GdiCanvas::setComing(const show::RgbaImage& frame) {
    m_coming = toBgra(frame);
}

void GdiCanvas::promoteComing() {
    m_shown = std::move(m_coming);
    m_coming = {};
}

void GdiCanvas::drawShown() {
    HDC dc = GetDC(m_hwnd);
    if (!dc)
        return;
    RECT area;
    GetClientRect(m_hwnd, &area);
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
        StretchDIBits(dc, 0, 0, area.right, area.bottom, 0, 0, m_shown.width, m_shown.height,
                      m_shown.bgra.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
    ReleaseDC(m_hwnd, dc);
}

} // namespace parvell::win
