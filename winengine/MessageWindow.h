#pragma once

#include <string>

namespace parvell::win {

// Says why the screensaver cannot run, in light text on black: over the
// whole primary monitor when it was started as the screensaver, else in a
// small window. It goes by the core's InputRules (full screen: a key, a
// click, a real mouse move; in a window: Escape), its close box, or after
// `milliseconds`, as the Linux engine's message does.
void showMessageWindow(const std::wstring& text, bool fullScreen, unsigned milliseconds);

// The title of the engine's windows (show::kEngineTitle), which tests look
// for.
const wchar_t* engineTitle();

} // namespace parvell::win
