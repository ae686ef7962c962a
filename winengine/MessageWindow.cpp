/*
 * Shows one text in a window of its own and returns when that window is gone. The text and the
 * input rule live on the stack of showMessageWindow, and the window procedure reaches them through
 * a pointer stored in the window. Input, the close box and the timer all lead to WM_DESTROY, which
 * posts the quit message that ends the loop.
 */
#include "MessageWindow.h"

#include "InputGuard.h"
#include "Utf16.h"

#include <showcore/EngineTexts.h>
#include <showcore/TextColour.h>

#include <windows.h>

namespace parvell::win {

const wchar_t* engineTitle() {
    // Static, so that the returned pointer stays valid after the call.
    static const std::wstring title = widen(show::kEngineTitle);
    return title.c_str();
}

namespace {

constexpr UINT_PTR kTimeoutTimer = 1;

struct MessageState {
    std::wstring text;
    InputGuard input;
};

// The state is null until WM_NCCREATE has stored it, and some messages come before that one, hence
// the null tests.
LRESULT CALLBACK messageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<MessageState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // Input is tested before the switch, so a message that ends the show gets no other handling.
    if (state && state->input.endsShow(message, wParam, lParam)) {
        DestroyWindow(hwnd);
        return 0;
    }
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT area;
        GetClientRect(hwnd, &area);
        FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        const show::RgbColor text = show::textColourOn({0, 0, 0});
        SetTextColor(dc, RGB(text.r, text.g, text.b));
        SetBkMode(dc, TRANSPARENT);
        // A negative height asks for characters 20 units high, without the extra leading a
        // positive one would include.
        HFONT font = CreateFontW(-20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                 DEFAULT_PITCH, L"Segoe UI");
        HGDIOBJ old = SelectObject(dc, font);
        // Centred as a block: measure the wrapped text first.
        RECT inner = {area.left + 20, area.top + 20, area.right - 20, area.bottom - 20};
        // DT_CALCRECT draws nothing and only fits the rectangle to the wrapped text, so it works
        // on a copy and leaves the side margins of `inner` alone.
        RECT measured = inner;
        const UINT flags = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
        DrawTextW(dc, state ? state->text.c_str() : L"", -1, &measured, flags | DT_CALCRECT);
        const int height = measured.bottom - measured.top;
        // In an area 220 high, text measuring 60 starts at 80 and ends at 140.
        inner.top = area.top + (area.bottom - area.top - height) / 2;
        inner.bottom = inner.top + height;
        DrawTextW(dc, state ? state->text.c_str() : L"", -1, &inner, flags);
        // A font still selected into a device context must not be deleted, so the old one goes
        // back first.
        SelectObject(dc, old);
        DeleteObject(font);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETCURSOR:
        if (state && state->input.fullScreen()) {
            // No pointer over a full screen; TRUE keeps Windows from setting the class's arrow
            // again.
            SetCursor(nullptr);
            return TRUE;
        }
        break;
    case WM_TIMER:
        if (wParam == kTimeoutTimer)
            DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

void showMessageWindow(const std::wstring& text, bool fullScreen, unsigned milliseconds) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = messageProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"ParvellMessage";
    // The result is not checked: on a second call the class already exists and registering it
    // merely fails.
    RegisterClassW(&wc);

    MessageState state{text, InputGuard(fullScreen ? show::InputRules::Surface::FullScreen
                                                   : show::InputRules::Surface::Window)};
    HWND hwnd;
    if (fullScreen) {
        // The primary monitor's top left corner is always at (0, 0), so this point finds it.
        POINT origin = {0, 0};
        MONITORINFO info = {};
        info.cbSize = sizeof info;
        GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &info);
        const RECT& r = info.rcMonitor;
        hwnd = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, engineTitle(),
                               WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, nullptr, nullptr, instance, &state);
    } else {
        hwnd = CreateWindowExW(0, wc.lpszClassName, engineTitle(),
                               WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, CW_USEDEFAULT,
                               CW_USEDEFAULT, 600, 260, nullptr, nullptr, instance, &state);
    }
    if (!hwnd) {
        // Without a window the text is still shown, but this box waits for the user and ignores
        // `milliseconds`.
        MessageBoxW(nullptr, text.c_str(), engineTitle(), MB_OK | MB_ICONERROR);
        return;
    }
    SetTimer(hwnd, kTimeoutTimer, milliseconds, nullptr);
    MSG msg;
    // GetMessageW gives 0 for the quit message and -1 for an error; both end the loop.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace parvell::win
