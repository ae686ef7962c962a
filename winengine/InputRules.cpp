/*
 * Decides whether a window message ends the show, keeping between calls the pointer position of
 * the first mouse move to measure later moves against.
 */
#include "InputRules.h"

#include <cstdlib>

namespace parvell::win {

bool InputRules::endsShow(UINT message, LPARAM lParam) {
    if (!m_fullScreen)
        return false;
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return true;
    case WM_MOUSEMOVE: {
        // Screen coordinates, so that moves over several monitors' windows
        // are measured from one origin.
        POINT p;
        if (!GetCursorPos(&p)) {
            p.x = short(LOWORD(lParam));
            p.y = short(HIWORD(lParam));
        }
        if (!m_haveOrigin) {
            m_haveOrigin = true;
            m_origin = p;
            return false;
        }
        // The distance is the sum of both axes: 5 across and 3 down make 8 and are let pass, 5 and
        // 4 make 9 and end the show.
        return std::abs(p.x - m_origin.x) + std::abs(p.y - m_origin.y) > kMoveTolerance;
    }
    default:
        return false;
    }
}

} // namespace parvell::win
