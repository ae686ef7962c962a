/*
 * Runs the archive's CRC check on a worker thread, which stores its verdict in plain fields and
 * only then publishes it through the atomic m_finished.
 */
#include "showcore/ArchiveCheck.h"

namespace parvell::show {

ArchiveCheck::ArchiveCheck(std::shared_ptr<const ShowSource> source)
    : m_source(std::move(source)) {}

ArchiveCheck::~ArchiveCheck() {
    m_cancelled = true;
    if (m_thread.joinable())
        m_thread.join();
}

void ArchiveCheck::start(Hooks hooks) {
    // A thread that has ended stays joinable until joined, so a second start never repeats the
    // check.
    if (m_thread.joinable())
        return;
    m_thread = std::thread([this, hooks = std::move(hooks)] {
        if (hooks.lowerPriority)
            hooks.lowerPriority();
        bool finished = true;
        try {
            finished = m_source->archive->verifyArchiveCrc(&m_cancelled);
        } catch (const std::exception& e) {
            m_damaged = true;
            m_message = e.what();
        }
        if (!finished)
            return; // cancelled
        m_finished = true;
        if (hooks.done)
            hooks.done();
    });
}

bool ArchiveCheck::damaged(std::string* message) const {
    // Also false while the check still runs or after a cancel; *message is then left untouched.
    if (!m_finished || !m_damaged)
        return false;
    *message = m_message;
    return true;
}

} // namespace parvell::show
