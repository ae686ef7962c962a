/*
 * Turns the core's CRC check, which ends in a bool or a thrown ArchiveError, into a single Result.
 */
#include "ArchiveVerifier.h"

#include <archive/ArchiveReader.h>

namespace parvell::engine {

ArchiveVerifier::ArchiveVerifier(std::shared_ptr<const ArchiveReader> archive)
    : m_archive(std::move(archive)) {}

ArchiveVerifier::Result ArchiveVerifier::run(QString* message) {
    try {
        // A false return means the flag stopped the check; damage arrives as an exception.
        return m_archive->core().verifyArchiveCrc(&m_cancelled) ? Result::Sound : Result::Cancelled;
    } catch (const ArchiveError& e) {
        *message = QString::fromUtf8(e.what());
        return Result::Damaged;
    }
}

} // namespace parvell::engine
