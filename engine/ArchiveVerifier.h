#pragma once

#include <QString>

#include <atomic>

namespace parvell::engine {

// Checks the archive-wide CRC in the background while the show already
// runs, so a damaged screensaver is caught without making the first
// picture wait for the whole file to be read. Reads in pieces and gives up
// as soon as it is cancelled.
class ArchiveVerifier {
public:
    enum class Result { Sound, Damaged, Cancelled };

    // `archiveOffset` is where the archive starts in `fileName`.
    ArchiveVerifier(QString fileName, qint64 archiveOffset);

    Result run(QString* message);
    void cancel() { m_cancelled = true; }

private:
    QString m_fileName;
    qint64 m_offset;
    std::atomic<bool> m_cancelled{false};
};

} // namespace parvell::engine
