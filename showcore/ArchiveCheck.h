#pragma once

#include "showcore/ShowSource.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace parvell::show {

// Checks the archive-wide CRC on a thread of its own while the show
// already runs, in both engines: a damaged screensaver is caught without
// making the first picture wait for the whole file to be read. Reads in
// pieces and gives up as soon as it is cancelled.
class ArchiveCheck {
public:
    struct Hooks {
        // On the checking thread, before it reads: reading the whole file
        // must not take the processor from the show.
        std::function<void()> lowerPriority;
        // On the checking thread, once it has finished (not when cancelled).
        std::function<void()> done;
    };

    explicit ArchiveCheck(std::shared_ptr<const ShowSource> source);
    // Cancels a check under way and waits for its thread.
    ~ArchiveCheck();
    ArchiveCheck(const ArchiveCheck&) = delete;
    ArchiveCheck& operator=(const ArchiveCheck&) = delete;

    void start(Hooks hooks);
    bool started() const { return m_thread.joinable(); }
    // Once done has been called: whether the file is damaged, and the
    // reader's words.
    bool damaged(std::string* message) const;

private:
    std::shared_ptr<const ShowSource> m_source;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_finished{false};
    bool m_damaged = false; // written by the thread before m_finished
    std::string m_message;
    std::thread m_thread;
};

} // namespace parvell::show
