#pragma once

#include <windows.h>

namespace parvell::win {

// When input ends the screensaver: in full screen, any key, any button, the
// wheel, or the pointer moving more than a few pixels from where it first
// was. Windows sends mouse moves of its own when a window appears under a
// pointer that never moved; the first one only sets where the pointer is.
// Outside full screen (the preview, a message window) input ends nothing.
class InputRules {
public:
    explicit InputRules(bool fullScreen) : m_fullScreen(fullScreen) {}
    bool fullScreen() const { return m_fullScreen; }

    // True when this window message ends the show.
    bool endsShow(UINT message, LPARAM lParam);

    static constexpr int kMoveTolerance = 8;

private:
    bool m_fullScreen;
    bool m_haveOrigin = false;
    POINT m_origin = {0, 0};
};

} // namespace parvell::win
