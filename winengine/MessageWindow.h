#pragma once

#include <string>

namespace parvell::win {

// Says why the screensaver cannot run, in white on black: over the whole
// primary monitor when it was started as the screensaver, else in a small
// window. It goes on a key, a click, a real mouse move (full screen), its
// close box, or after `milliseconds`, as the Linux engine's message does.
void showMessageWindow(const std::wstring& text, bool fullScreen, unsigned milliseconds);

// The window's title, which tests look for.
extern const wchar_t* const kEngineTitle;

} // namespace parvell::win
