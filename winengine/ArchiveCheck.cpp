/*
 * Runs one archive check on its own thread and reports the outcome through a manual-reset event.
 * The thread writes its findings first and signals last, so a reader that has seen the event may
 * read them without a lock.
 */
#include "ArchiveCheck.h"

namespace parvell::win {

ArchiveCheck::ArchiveCheck(std::shared_ptr<const ShowSource> source) : m_source(std::move(source)) {
    m_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

ArchiveCheck::~ArchiveCheck() {
    m_cancelled = true;
    // Joined before the handle is closed, because the thread's last step signals it.
    if (m_thread.joinable())
        m_thread.join();
    CloseHandle(m_done);
}

void ArchiveCheck::start() {
    if (m_thread.joinable())
        return;
    m_thread = std::thread([this] {
        // Reading the whole file must not take the processor from the show.
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
        try {
            m_source->archive->verifyArchiveCrc(&m_cancelled);
        } catch (const std::exception& e) {
            m_damaged = true;
            m_message = e.what();
        }
        SetEvent(m_done);
    });
}

bool ArchiveCheck::damaged(std::string* message) const {
    // A zero timeout polls: an unfinished check counts as not damaged.
    if (WaitForSingleObject(m_done, 0) != WAIT_OBJECT_0 || !m_damaged)
        return false;
    *message = m_message;
    return true;
}

} // namespace parvell::win
