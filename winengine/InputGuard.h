#pragma once

#include <showcore/InputRules.h>

#include <windows.h>

namespace parvell::win {

// The core's InputRules for a window procedure: it only turns window
// messages into the rule's input. Full screen, any key, button, the wheel
// or a real move of the pointer ends the show; in an ordinary window only
// Escape does.
class InputGuard {
public:
    explicit InputGuard(show::InputRules::Surface surface);
    bool fullScreen() const { return m_rules.surface() == show::InputRules::Surface::FullScreen; }

    // True when this window message ends the show.
    bool endsShow(UINT message, WPARAM wParam, LPARAM lParam);

private:
    show::InputRules m_rules;
};

} // namespace parvell::win
