#pragma once

#include "InputRules.h"

#include <windows.h>

namespace parvell::win {

class ShowScreen;

// The windows a show is drawn in: a borderless top-most window over one
// monitor, or a child filling a preview window. Input on a full-screen
// window ends the show by the shared InputRules; destroying any show window
// ends the message loop.
struct ScreenWindowState {
    InputRules* rules = nullptr;
    ShowScreen* screen = nullptr; // repainted on WM_PAINT once set
    bool fullScreen = false;
    // Set once the window is being destroyed (a preview's goes with its
    // parent): the show must not touch it then, as the parent's thread may
    // be waiting for ours.
    bool destroyed = false;
};

HWND createFullScreenWindow(const RECT& monitor, ScreenWindowState* state);
HWND createPreviewWindow(HWND parent, ScreenWindowState* state);

} // namespace parvell::win
