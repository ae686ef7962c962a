#pragma once

#include "ShowScreen.h"

#include <showcore/ArchiveCheck.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace parvell::win {

// The message loop of a running show. It sleeps in
// MsgWaitForMultipleObjectsEx while pictures are held still (woken by
// input, a decoded picture, the archive check or the next change), and
// while a picture changes, the first one fades in or (with PanZoom)
// pictures pan and zoom, draws each screen's frames when the core's pacing
// says they are due (ShowScreen::nextFrameAt). Once the first
// picture is up it checks the whole archive behind the show's back; damage
// stops the show with a message and makes the exit status 1.
class ShowLoop {
public:
    ShowLoop(std::vector<std::unique_ptr<ShowScreen>>& screens, show::ArchiveCheck& check,
             HWND parentToWatch, unsigned messageMilliseconds);

    ~ShowLoop();
    ShowLoop(const ShowLoop&) = delete;
    ShowLoop& operator=(const ShowLoop&) = delete;

    // Runs until the show ends; the exit status.
    int run(std::int64_t start);

    // Milliseconds, to the millisecond: frames are paced on this clock.
    static std::int64_t nowMs();

private:
    void handleMessages(bool* quit, int* status);
    void onChecked(std::int64_t now);
    // Until the next frame, change or end is due.
    DWORD timeout(std::int64_t now) const;

    std::vector<std::unique_ptr<ShowScreen>>& m_screens;
    show::ArchiveCheck& m_check;
    HANDLE m_checkDone = nullptr; // signalled once the check has finished
    HWND m_parent;
    unsigned m_messageMs;
    bool m_checkHandled = false;
    bool m_damaged = false;
    std::int64_t m_endAt = -1; // when a damage message has stayed long enough
};

} // namespace parvell::win
