#pragma once

#include "ShowSource.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace parvell::win {

// Checks the archive-wide CRC on a thread of low priority while the show
// already runs, as the Linux engine does: a damaged screensaver is caught
// without making the first picture wait for the whole file to be read.
class ArchiveCheck {
public:
    explicit ArchiveCheck(std::shared_ptr<const ShowSource> source);
    // Cancels a check under way and waits for its thread.
    ~ArchiveCheck();
    ArchiveCheck(const ArchiveCheck&) = delete;
    ArchiveCheck& operator=(const ArchiveCheck&) = delete;

    void start();
    bool started() const { return m_thread.joinable(); }
    // Signalled once the check has finished.
    HANDLE doneEvent() const { return m_done; }
    // After doneEvent: whether the file is damaged, and the reader's words.
    bool damaged(std::string* message) const;

private:
    std::shared_ptr<const ShowSource> m_source;
    HANDLE m_done = nullptr;
    std::atomic<bool> m_cancelled{false};
    bool m_damaged = false; // written by the thread before m_done is set
    std::string m_message;
    std::thread m_thread;
};

} // namespace parvell::win
