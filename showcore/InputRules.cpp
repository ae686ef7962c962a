/*
 * Decides, one input at a time, whether a show ends. The only state kept between calls is the
 * pointer's origin, set once by pointerStartsAt or by the first full-screen move, whichever comes
 * first.
 */
#include "showcore/InputRules.h"

#include <cstdlib>

namespace parvell::show {

bool InputRules::endsShow(const Input& input) {
    if (m_surface == Surface::Window)
        return input.kind == InputKind::EscapeKey;
    switch (input.kind) {
    case InputKind::Key:
    case InputKind::EscapeKey:
    case InputKind::Button:
    case InputKind::Wheel:
        return true;
    case InputKind::PointerMove:
        if (!m_haveOrigin) {
            m_haveOrigin = true;
            m_originX = input.x;
            m_originY = input.y;
            return false;
        }
        // Distance is taken from the fixed origin, so slow drift adds up: 5 across and 3 down
        // stays, 5 and 4 ends.
        return std::abs(input.x - m_originX) + std::abs(input.y - m_originY) > kMoveTolerance;
    }
    return false;
}

void InputRules::pointerStartsAt(int x, int y) {
    if (m_haveOrigin)
        return;
    m_haveOrigin = true;
    m_originX = x;
    m_originY = y;
}

} // namespace parvell::show
