#include "Engine.h"

#include "RasterCanvas.h"
#include "GlCanvas.h"
#include "MessageWindow.h"
#include "MetafileDecoder.h"
#include "ScreenWindow.h"
#include "ShowLoop.h"
#include "ShowScreen.h"
#include "Utf16.h"
#include <showcore/ArchiveCheck.h>
#include <showcore/EngineTexts.h>
#include <showcore/ShowSource.h>
#include <showcore/Trace.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace parvell::win {

namespace {

constexpr unsigned kMessageMilliseconds = unsigned(show::kMessageMilliseconds);
// How often a preview looks whether its parent window is still there.
constexpr UINT kParentPollMilliseconds = 250;

const wchar_t* const kUsage = L"Run it with /s to show the slideshow full screen.";

int runSettings(const EngineArgs& args, const std::filesystem::path& ownFile) {
    std::wstring text = L"This screensaver has no settings.\n\n";
    try {
        text += widen(show::picturesHeldText(show::openShowSource(ownFile)->pictures.size()));
    } catch (const std::exception&) {
        text += widen(show::kNoShowText);
    }
    HWND owner = reinterpret_cast<HWND>(static_cast<UINT_PTR>(args.window));
    if (owner && !IsWindow(owner))
        owner = nullptr;
    show::trace("settings");
    MessageBoxW(owner, text.c_str(), engineTitle(), MB_OK | MB_ICONINFORMATION);
    return 0;
}

std::vector<RECT> monitorRects() {
    std::vector<RECT> rects;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT rect, LPARAM data) -> BOOL {
            reinterpret_cast<std::vector<RECT>*>(data)->push_back(*rect);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&rects));
    if (rects.empty()) {
        RECT all = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        rects.push_back(all);
    }
    return rects;
}

std::unique_ptr<show::Canvas> makeCanvas(HWND hwnd, std::uint32_t background) {
    std::string why;
    if (auto gl = GlCanvas::create(hwnd, background, &why)) {
        show::trace("opengl%s", gl->vsync() ? " vsync" : "");
        return gl;
    }
    show::trace("no opengl (%s): plain cuts", why.c_str());
    return std::make_unique<RasterCanvas>(hwnd, background);
}

int runShow(const EngineArgs& args, std::shared_ptr<const show::ShowSource> source) {
    const bool fullScreen = args.mode == EngineArgs::Mode::FullScreen;
    HWND parent = nullptr;
    if (!fullScreen) {
        parent = reinterpret_cast<HWND>(static_cast<UINT_PTR>(args.window));
        if (!IsWindow(parent)) {
            show::trace("no such window: %llu", static_cast<unsigned long long>(args.window));
            return 1;
        }
    }
    InputGuard input(show::InputRules::Surface::FullScreen);
    const std::uint32_t background = source->options.backgroundArgb();
    std::random_device random;

    // The first pictures decode while the windows and their OpenGL
    // contexts are made. (Loading the OpenGL driver on a thread of its own
    // meanwhile was tried: under Wine it only slowed the windows down.)
    std::vector<RECT> areas;
    if (fullScreen) {
        areas = monitorRects();
    } else {
        RECT area;
        GetClientRect(parent, &area);
        areas.push_back(area);
    }
    std::vector<std::unique_ptr<ShowScreen>> screens;
    const std::int64_t start = ShowLoop::nowMs();
    // One seed for the show: every screen shows the same pictures in the
    // same order with the same changes, unless each is to have its own.
    const std::uint32_t seed = random();
    for (const RECT& area : areas) {
        const show::Size size{area.right - area.left, area.bottom - area.top};
        show::trace("%s %dx%d", fullScreen ? "screen" : "preview", size.width, size.height);
        const int screen = int(screens.size());
        screens.push_back(std::make_unique<ShowScreen>(source, size, seed, screen));
        screens.back()->start(start);
    }

    // Stable addresses: each window keeps a pointer to its state.
    std::vector<std::unique_ptr<ScreenWindowState>> states;
    std::vector<HWND> windows;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        states.push_back(std::make_unique<ScreenWindowState>());
        states.back()->input = fullScreen ? &input : nullptr;
        states.back()->fullScreen = fullScreen;
        states.back()->background = background;
        HWND hwnd = fullScreen ? createFullScreenWindow(areas[i], states.back().get())
                               : createPreviewWindow(parent, states.back().get());
        if (!hwnd) {
            show::trace("cannot create the show's window (error %lu)", GetLastError());
            for (HWND w : windows)
                DestroyWindow(w);
            return 1;
        }
        windows.push_back(hwnd);
        paintBackground(hwnd, background);
    }
    show::trace("windows");
    if (fullScreen) {
        ShowCursor(FALSE);
        // Keys must reach the show to end it, whatever had the focus.
        SetForegroundWindow(windows.front());
        SetFocus(windows.front());
    }

    for (std::size_t i = 0; i < windows.size(); ++i) {
        screens[i]->setCanvas(makeCanvas(windows[i], background), ShowLoop::nowMs());
        states[i]->screen = screens[i].get();
    }
    show::trace("canvases");
    if (parent)
        SetTimer(windows.front(), 1, kParentPollMilliseconds, nullptr);

    show::ArchiveCheck check(source);
    const int status =
        ShowLoop(screens, check, parent, fullScreen ? kMessageMilliseconds : 0).run(start);

    // The screen is the user's again at once; taking the show apart can
    // wait until its windows are out of sight.
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (!states[i]->destroyed)
            ShowWindow(windows[i], SW_HIDE);
    for (auto& state : states)
        state->screen = nullptr;
    screens.clear();
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (!states[i]->destroyed)
            DestroyWindow(windows[i]);
    if (fullScreen)
        ShowCursor(TRUE);
    return status;
}

} // namespace

int runEngine(const EngineArgs& args, const std::filesystem::path& ownFile) {
    using Mode = EngineArgs::Mode;
    switch (args.mode) {
    case Mode::Invalid:
        show::trace("invalid arguments: %s", args.error.c_str());
        showMessageWindow(widen(args.error) + L"\n\n" + kUsage, false, kMessageMilliseconds);
        return 1;
    case Mode::Settings:
        return runSettings(args, ownFile);
    case Mode::Window:
        // Linux's ordinary window: the Windows grammar never asks for one.
        show::trace("no ordinary window on Windows");
        return 1;
    case Mode::FullScreen:
    case Mode::Preview:
        break;
    }
    std::shared_ptr<const show::ShowSource> source;
    try {
        source = show::openShowSource(ownFile);
    } catch (const std::exception& e) {
        // The reader's words say where the file went wrong; the first half
        // says what that means to someone who only wanted the show.
        const std::string why = e.what();
        show::trace("cannot be shown: %s", why.c_str());
        if (args.mode == Mode::FullScreen)
            showMessageWindow(widen(show::cannotBeShownText(why)), true, kMessageMilliseconds);
        return 1;
    }
    show::trace("archive opened");
    MetafileDecoder::startup();
    const int status = runShow(args, source);
    MetafileDecoder::shutdown();
    show::trace("exit %d", status);
    return status;
}

} // namespace parvell::win
