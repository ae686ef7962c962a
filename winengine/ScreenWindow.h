#pragma once

#include "InputGuard.h"

#include <windows.h>

#include <cstdint>

namespace parvell::win {

class ShowScreen;

// The windows a show is drawn in: a borderless top-most window over one
// monitor, or a child filling a preview window. Input on a full-screen
// window ends the show by the shared InputGuard; destroying any show window
// ends the message loop.
struct ScreenWindowState {
    // Null for a preview: input there is the settings box's own.
    InputGuard* input = nullptr;
    ShowScreen* screen = nullptr; // repainted on WM_PAINT once set
    bool fullScreen = false;
    // 0xAARRGGBB, what the window shows until the show draws.
    std::uint32_t background = 0xff000000;
    // Set once the window is being destroyed (a preview's goes with its
    // parent): the show must not touch it then, as the parent's thread may
    // be waiting for ours.
    bool destroyed = false;
};

HWND createFullScreenWindow(const RECT& monitor, ScreenWindowState* state);
HWND createPreviewWindow(HWND parent, ScreenWindowState* state);
// Fills the window with the show's background colour with GDI, at once:
// making an OpenGL context takes a while, and the screen must not show
// what was there before meanwhile.
void paintBackground(HWND hwnd, std::uint32_t backgroundArgb);

} // namespace parvell::win
