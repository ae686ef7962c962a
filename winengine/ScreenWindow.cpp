/*
 * Makes the show's windows, full screen or inside a preview's parent, and handles their messages.
 * Both kinds share one window class and procedure, which finds the caller's ScreenWindowState
 * through a pointer stored at WM_NCCREATE; that state must therefore outlive the window. Until the
 * state has a screen the procedure paints the plain background, and afterwards it leaves the
 * painting to the screen.
 */
#include "ScreenWindow.h"

#include "MessageWindow.h"
#include "ShowScreen.h"

namespace parvell::win {

namespace {

constexpr wchar_t kClassName[] = L"ParvellShow";

LRESULT CALLBACK showProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    auto* state = reinterpret_cast<ScreenWindowState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // A state without an input guard lets no input end the show. Here only the quit message is
    // posted; the window itself stays until it is destroyed elsewhere.
    if (state && state->input && state->input->endsShow(message, wParam, lParam)) {
        PostQuitMessage(0);
        return 0;
    }
    switch (message) {
    case WM_SETCURSOR:
        if (state && state->fullScreen) {
            SetCursor(nullptr);
            return TRUE;
        }
        break;
    case WM_ERASEBKGND:
        // Once there is a show, it paints every pixel itself.
        if (state && !state->screen)
            paintBackground(hwnd, state->background);
        // Nonzero tells Windows the background is dealt with, even when nothing was painted, so it
        // does not erase over the show's picture.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty pair marks the window as painted; without it Windows would keep sending
        // WM_PAINT. The screen then draws by its own means.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        if (state && state->screen)
            state->screen->repaint();
        return 0;
    }
    // Windows uses the low four bits of wParam itself, so they are masked off before comparing:
    // 0xF142 counts as 0xF140.
    case WM_SYSCOMMAND:
        // Already the screensaver: Windows must not start it again. (The
        // monitor may still be turned off to save power.)
        if ((wParam & 0xFFF0) == SC_SCREENSAVE)
            return 0;
        break;
    case WM_DESTROY:
        // The OpenGL context goes while its window is still there: a
        // preview's window goes with its parent, before the show ends.
        if (state) {
            // Set before the canvas is dropped, so the state tells its owner that the window
            // handle is no longer usable.
            state->destroyed = true;
            if (state->screen)
                state->screen->dropCanvas();
        }
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void registerClass() {
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW wc = {};
    // Each window keeps its device context, as an OpenGL context needs.
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = showProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    // Remembered only on success, so a failed registration is tried again for the next window.
    registered = RegisterClassW(&wc) != 0;
}

} // namespace

// The monitor's rectangle is in desktop coordinates: left 1920 and right 3840 give a window 1920
// wide at x 1920. Messages arrive before this returns, so the state must be ready for the
// procedure beforehand.
HWND createFullScreenWindow(const RECT& monitor, ScreenWindowState* state) {
    registerClass();
    return CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, engineTitle(),
                           WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, monitor.left,
                           monitor.top, monitor.right - monitor.left, monitor.bottom - monitor.top,
                           nullptr, nullptr, GetModuleHandleW(nullptr), state);
}

void paintBackground(HWND hwnd, std::uint32_t backgroundArgb) {
    HDC dc = GetDC(hwnd);
    if (!dc)
        return;
    RECT area;
    GetClientRect(hwnd, &area);
    // GDI colours hold red in the lowest byte, the reverse of 0xAARRGGBB, so the channels are
    // taken apart and put together again.
    HBRUSH brush = CreateSolidBrush(
        RGB((backgroundArgb >> 16) & 0xff, (backgroundArgb >> 8) & 0xff, backgroundArgb & 0xff));
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    ReleaseDC(hwnd, dc);
}

// A child covering the parent's client area as it is now; it is destroyed along with the parent.
HWND createPreviewWindow(HWND parent, ScreenWindowState* state) {
    registerClass();
    RECT area;
    GetClientRect(parent, &area);
    return CreateWindowExW(0, kClassName, engineTitle(),
                           WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                           area.right - area.left, area.bottom - area.top, parent, nullptr,
                           GetModuleHandleW(nullptr), state);
}

} // namespace parvell::win
