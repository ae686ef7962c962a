#include "InputGuard.h"

#include <optional>

namespace parvell::win {

namespace {

using show::Input;
using show::InputKind;

// The rule's input for a window message; none for messages it has no say
// in.
std::optional<Input> inputOf(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return Input{wParam == VK_ESCAPE ? InputKind::EscapeKey : InputKind::Key};
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        return Input{InputKind::Button};
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return Input{InputKind::Wheel};
    case WM_MOUSEMOVE: {
        // Screen coordinates, so that moves over several monitors' windows
        // are measured from one origin.
        POINT p;
        if (!GetCursorPos(&p)) {
            p.x = short(LOWORD(lParam));
            p.y = short(HIWORD(lParam));
        }
        return Input{InputKind::PointerMove, int(p.x), int(p.y)};
    }
    default:
        return std::nullopt;
    }
}

} // namespace

InputGuard::InputGuard(show::InputRules::Surface surface) : m_rules(surface) {
    // The pointer is where the user left it as the show starts.
    POINT p;
    if (surface == show::InputRules::Surface::FullScreen && GetCursorPos(&p))
        m_rules.pointerStartsAt(int(p.x), int(p.y));
}

bool InputGuard::endsShow(UINT message, WPARAM wParam, LPARAM lParam) {
    const std::optional<Input> input = inputOf(message, wParam, lParam);
    return input && m_rules.endsShow(*input);
}

} // namespace parvell::win
