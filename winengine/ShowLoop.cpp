/*
 * Runs every screen's show from one thread. Each pass of run() empties the message queue, hands
 * decoded pictures to their screens, starts or collects the archive check, ticks the screens,
 * draws the frames that are due, then sleeps until the earliest deadline or event. The check
 * reports back through an event alone, so damage is dealt with here, between messages and frames.
 * All times are on the clock of nowMs(), so the start given to run() has to come from it too.
 */
#include "ShowLoop.h"

#include <mmsystem.h>

#include <showcore/EngineTexts.h>
#include <showcore/Trace.h>

#include <algorithm>

namespace parvell::win {

namespace {

// The display's refresh rate; 0 when it does not say (0 and 1 stand for
// the hardware's default).
double refreshHz() {
    HDC dc = GetDC(nullptr);
    const int hz = dc ? GetDeviceCaps(dc, VREFRESH) : 0;
    if (dc)
        ReleaseDC(nullptr, dc);
    return hz > 1 ? double(hz) : 0.0;
}

// Timer waits to the millisecond while the show runs, rather than to the
// system's tick of about 16 ms, which would make paced frames uneven.
class FineTimers {
public:
    // timeEndPeriod has to match a timeBeginPeriod that succeeded, so the outcome is kept for the
    // destructor.
    FineTimers() : m_fine(timeBeginPeriod(1) == TIMERR_NOERROR) {}
    ~FineTimers() {
        if (m_fine)
            timeEndPeriod(1);
    }
    FineTimers(const FineTimers&) = delete;
    FineTimers& operator=(const FineTimers&) = delete;

private:
    bool m_fine;
};

DWORD until(std::int64_t when, std::int64_t now) {
    // A deadline already past gives 0, and the cap stays below INFINITE, so a far one is a long
    // wait and not an endless one. For example, 1500 at 1480 gives 20, and 1400 at 1480 gives 0.
    return DWORD(std::clamp<std::int64_t>(when - now, 0, 0x7ffffffe));
}

} // namespace

std::int64_t ShowLoop::nowMs() {
    static const std::int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return std::int64_t(f.QuadPart);
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    // Whole seconds and the rest apart, so that a long uptime cannot
    // overflow the product.
    const std::int64_t c = std::int64_t(count.QuadPart);
    // At 10,000,000 counts a second, a count of 25,000,000 gives 2 * 1000 + 5,000,000 * 1000 /
    // 10,000,000 = 2500.
    return c / frequency * 1000 + c % frequency * 1000 / frequency;
}

ShowLoop::ShowLoop(std::vector<std::unique_ptr<ShowScreen>>& screens, show::ArchiveCheck& check,
                   HWND parentToWatch, unsigned messageMilliseconds)
    : m_screens(screens), m_check(check), m_parent(parentToWatch),
      m_messageMs(messageMilliseconds) {
    // Manual reset: it stays signalled after the check ends, however often it is polled.
    m_checkDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const double hz = refreshHz();
    for (auto& s : m_screens)
        s->setRefreshRate(hz);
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
    // Set for either outcome: run() then leaves the event out of its wait, where, still signalled,
    // it would end every sleep at once.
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
    // From here on m_endAt is no longer negative, which makes it count in timeout() and in run().
    // With a message time of 0, run() returns in this same pass.
    m_endAt = now + m_messageMs;
}

DWORD ShowLoop::timeout(std::int64_t now) const {
    // With nothing due on any screen this stays INFINITE, and only a message or an event wakes the
    // loop.
    DWORD timeout = INFINITE;
    for (auto& s : m_screens) {
        if (const auto due = s->nextFrameAt())
            timeout = std::min(timeout, until(*due, now));
        if (const auto wake = s->wakeAt())
            timeout = std::min(timeout, until(*wake, now));
    }
    if (m_endAt >= 0)
        timeout = std::min(timeout, until(m_endAt, now));
    return timeout;
}

int ShowLoop::run(std::int64_t start) {
    const FineTimers fine;
    for (;;) {
        bool quit = false;
        int status = 0;
        handleMessages(&quit, &status);
        // Damage outranks the quit status: closing the window while the message shows still gives
        // 1.
        if (quit)
            return m_damaged ? 1 : status;
        const std::int64_t now = nowMs();
        if (m_endAt >= 0 && now >= m_endAt)
            return 1;

        std::vector<HANDLE> events;
        for (auto& s : m_screens) {
            // Each event is polled because the wait below does not say which ones were signalled.
            // Taking the picture resets the event.
            if (WaitForSingleObject(s->readyEvent(), 0) == WAIT_OBJECT_0)
                s->pictureReady(now);
            events.push_back(s->readyEvent());
        }
        const bool onScreen = std::any_of(m_screens.begin(), m_screens.end(),
                                          [](const auto& s) { return s->pictureOnScreen(); });
        // The time limit gets the archive checked even when no picture comes up.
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
        // With vsync a frame due at once waits in its swap for the display;
        // without, the next one is due a frame period on.
        for (auto& s : m_screens)
            if (const auto due = s->nextFrameAt(); due && *due <= now)
                s->drawFrame(now);
        // Whatever a frame set off, and a frame due already, come at once.
        const DWORD wait = timeout(nowMs());
        // Going round again reads the messages first, so input can end the show even when frames
        // follow each other without a pause.
        if (wait == 0)
            continue;
        // MWMO_INPUTAVAILABLE also returns for input that was seen earlier but is still in the
        // queue; without it the wait could sleep over it.
        MsgWaitForMultipleObjectsEx(DWORD(events.size()), events.data(), wait, QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }
}

} // namespace parvell::win
