// Stands in for the screensaver settings dialog in the Wine tests: a window
// whose client area is the preview, the engine started with "/p HWND" as
// Windows starts it, and the window closed after a while, as when the
// dialog is closed.
//   wine-preview-parent.exe WIDTH HEIGHT LIFETIME_MS ENGINE.exe
// Its exit status is the engine's; 98 when the engine did not end within
// 30 seconds of the window going, 97 when it could not be started.
#include <windows.h>
// After <windows.h>, whose types it uses.
#include <shellapi.h>

#include <cwchar>
#include <string>

static LRESULT CALLBACK parentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        KillTimer(hwnd, 1);
        DestroyWindow(hwnd);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 5)
        return 2;
    const int width = _wtoi(argv[1]), height = _wtoi(argv[2]);
    const UINT lifetime = UINT(_wtoi(argv[3]));
    const std::wstring engine = argv[4];

    WNDCLASSW wc = {};
    wc.lpfnWndProc = parentProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = L"PreviewParent";
    RegisterClassW(&wc);
    RECT r = {0, 0, width, height};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    AdjustWindowRect(&r, style, FALSE);
    HWND hwnd =
        CreateWindowExW(0, wc.lpszClassName, L"Preview parent", style | WS_VISIBLE, 40, 40,
                        r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        return 3;

    std::wstring command =
        L"\"" + engine + L"\" /p " +
        std::to_wstring(static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)));
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return 97;
    SetTimer(hwnd, 1, lifetime, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DWORD status = 98;
    if (WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &status);
    else
        TerminateProcess(pi.hProcess, 98);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return int(status);
}
