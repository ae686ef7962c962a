#include "ShowLoop.h"

#include <showcore/EngineTexts.h>
#include <showcore/Trace.h>

#include <algorithm>

namespace parvell::win {

namespace {

// The frame period when presenting does not wait for the display.
DWORD framePeriodMs() {
    HDC dc = GetDC(nullptr);
    int hz = dc ? GetDeviceCaps(dc, VREFRESH) : 0;
    if (dc)
        ReleaseDC(nullptr, dc);
    if (hz <= 1)
        hz = 60;
    return DWORD(std::max(1, 1000 / hz));
}

DWORD until(std::int64_t when, std::int64_t now) {
    return DWORD(std::clamp<std::int64_t>(when - now, 0, 0x7ffffffe));
}

} // namespace

std::int64_t ShowLoop::nowMs() {
    return std::int64_t(GetTickCount64());
}

ShowLoop::ShowLoop(std::vector<std::unique_ptr<ShowScreen>>& screens, show::ArchiveCheck& check,
                   HWND parentToWatch, unsigned messageMilliseconds)
    : m_screens(screens), m_check(check), m_parent(parentToWatch), m_messageMs(messageMilliseconds),
      m_period(framePeriodMs()) {
    m_checkDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

ShowLoop::~ShowLoop() {
    CloseHandle(m_checkDone);
}

void ShowLoop::handleMessages(bool* quit, int* status) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            show::trace("ending");
            *quit = true;
            *status = int(msg.wParam);
            return;
        }
        if (msg.message == WM_TIMER && m_parent && !IsWindow(m_parent)) {
            show::trace("parent gone");
            *quit = true;
            *status = 0;
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void ShowLoop::onChecked(std::int64_t now) {
    m_checkHandled = true;
    std::string why;
    if (!m_check.damaged(&why)) {
        show::trace("archive sound");
        return;
    }
    show::trace("damaged: %s", why.c_str());
    m_damaged = true;
    for (auto& s : m_screens)
        s->showDamage(show::kDamagedWhileShowingText, now);
    m_endAt = now + m_messageMs;
}

DWORD ShowLoop::timeoutAfterFrame(bool animating, bool paced, std::int64_t now) {
    DWORD timeout = INFINITE;
    if (animating) {
        // With vsync the swap itself waited for the display; without, the
        // frames are spaced by the display's refresh period.
        const std::int64_t spent = now - m_lastFrame;
        // A driver that says it waits for the display but hands back
        // frames faster than the display shows them is paced here instead.
        if (paced && spent < m_period / 2)
            paced = false;
        timeout = paced || spent >= m_period ? 0 : DWORD(m_period - spent);
        m_lastFrame = now;
        return timeout;
    }
    for (auto& s : m_screens)
        if (const auto wake = s->wakeAt())
            timeout = std::min(timeout, until(*wake, now));
    if (m_endAt >= 0)
        timeout = std::min(timeout, until(m_endAt, now));
    return timeout;
}

int ShowLoop::run(std::int64_t start) {
    for (;;) {
        bool quit = false;
        int status = 0;
        handleMessages(&quit, &status);
        if (quit)
            return m_damaged ? 1 : status;
        const std::int64_t now = nowMs();
        if (m_endAt >= 0 && now >= m_endAt)
            return 1;

        std::vector<HANDLE> events;
        for (auto& s : m_screens) {
            if (WaitForSingleObject(s->readyEvent(), 0) == WAIT_OBJECT_0)
                s->pictureReady(now);
            events.push_back(s->readyEvent());
        }
        const bool onScreen = std::any_of(m_screens.begin(), m_screens.end(),
                                          [](const auto& s) { return s->pictureOnScreen(); });
        if (!m_check.started() &&
            (onScreen || now - start >= show::kArchiveCheckAtTheLatestMilliseconds))
            m_check.start({[] { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST); },
                           [this] { SetEvent(m_checkDone); }});
        if (m_check.started() && !m_checkHandled) {
            if (WaitForSingleObject(m_checkDone, 0) == WAIT_OBJECT_0)
                onChecked(now);
            else
                events.push_back(m_checkDone);
        }
        if (m_damaged && m_messageMs == 0)
            return 1;

        for (auto& s : m_screens)
            s->tick(now);
        bool animating = false, drew = false, paced = true;
        for (auto& s : m_screens) {
            if (!s->wantsFrame())
                continue;
            s->drawFrame(now);
            drew = true;
            if (s->animating()) {
                animating = true;
                paced = paced && s->vsync();
            }
        }
        if (drew && !animating)
            continue; // a still frame: whatever it set off comes at once
        const DWORD timeout = timeoutAfterFrame(animating, paced, nowMs());
        if (timeout == 0 && animating)
            continue;
        MsgWaitForMultipleObjectsEx(DWORD(events.size()), events.data(), timeout, QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }
}

} // namespace parvell::win
