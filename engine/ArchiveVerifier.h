#pragma once

#include <QString>

#include <atomic>
#include <memory>

namespace parvell {
class ArchiveReader;
}

namespace parvell::engine {

// Checks the archive-wide CRC in the background while the show already
// runs, so a damaged screensaver is caught without making the first
// picture wait for the whole file to be read. Reads in pieces and gives up
// as soon as it is cancelled.
class ArchiveVerifier {
public:
    enum class Result { Sound, Damaged, Cancelled };

    explicit ArchiveVerifier(std::shared_ptr<const ArchiveReader> archive);

    // Thread-safe against cancel(); `message` says what is damaged.
    Result run(QString* message);
    void cancel() { m_cancelled = true; }

private:
    std::shared_ptr<const ArchiveReader> m_archive;
    std::atomic<bool> m_cancelled{false};
};

} // namespace parvell::engine
