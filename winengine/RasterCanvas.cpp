/*
 * Keeps the shown and the coming frame as plain BGRA copies and stretches the shown one over the
 * window with GDI. Promoting moves the coming copy into the shown one's place; an empty copy means
 * there is no picture, and the background colour is painted instead.
 */
#include "RasterCanvas.h"

#include <utility>

namespace parvell::win {

RasterCanvas::RasterCanvas(HWND hwnd, std::uint32_t backgroundArgb)
    : m_hwnd(hwnd), m_background(backgroundArgb) {}

namespace {

// One pixel's red, green and blue from a view in either byte order.
void rgbAt(const show::PixelView& view, int x, int y, std::uint8_t rgb[3]) {
    // Rows are stepped by bytesPerRow, which may be more than width * 4.
    const std::uint8_t* p = view.pixels + std::ptrdiff_t(y) * view.bytesPerRow + x * 4;
    const bool bgra = view.order == show::PixelOrder::Bgra;
    rgb[0] = p[bgra ? 2 : 0];
    rgb[1] = p[1];
    rgb[2] = p[bgra ? 0 : 2];
}

} // namespace

RasterCanvas::Pixels RasterCanvas::toBgra(const show::Slide& slide) {
    const show::PixelView& frame = slide.frame.view;
    Pixels p;
    // A null frame gives empty pixels, which drawShown takes as no picture.
    if (slide.frame.isNull())
        return p;
    p.width = frame.width;
    p.height = frame.height;
    p.bgra.resize(std::size_t(p.width) * std::size_t(p.height) * 4);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            std::uint8_t rgb[3];
            rgbAt(frame, x, y, rgb);
            std::uint8_t* dst = &p.bgra[(std::size_t(y) * std::size_t(p.width) + x) * 4];
            // A 32-bit DIB wants blue first: red 10, green 20, blue 30 is stored as 30, 20, 10,
            // 255. Rows of four-byte pixels also meet its row alignment without padding.
            dst[0] = rgb[2];
            dst[1] = rgb[1];
            dst[2] = rgb[0];
            dst[3] = 255;
        }
    return p;
}

void RasterCanvas::setShown(const show::Slide& slide) {
    m_shown = toBgra(slide);
}

void RasterCanvas::setComing(const show::Slide& slide) {
    m_coming = toBgra(slide);
}

void RasterCanvas::promoteComing() {
    m_shown = std::move(m_coming);
    // The move empties the bytes but leaves width and height behind, so the whole struct is reset.
    m_coming = {};
}

void RasterCanvas::drawShown() {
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
        // HALFTONE averages pixels when shrinking, where the default mode would drop rows and
        // columns.
        SetStretchBltMode(dc, HALFTONE);
        // A client area starts at (0, 0), so right and bottom are its width and height. The frame
        // fills it whole, whatever its proportions.
        StretchDIBits(dc, 0, 0, area.right, area.bottom, 0, 0, m_shown.width, m_shown.height,
                      m_shown.bgra.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
    ReleaseDC(m_hwnd, dc);
}

} // namespace parvell::win
