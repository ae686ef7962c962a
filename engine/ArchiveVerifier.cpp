#include "ArchiveVerifier.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

namespace parvell::engine {

namespace {
constexpr qint64 kTrailerSize = 36;
constexpr qint64 kPiece = 1 << 20;
} // namespace

ArchiveVerifier::ArchiveVerifier(QString fileName, qint64 archiveOffset)
    : m_fileName(std::move(fileName)), m_offset(archiveOffset) {}

ArchiveVerifier::Result ArchiveVerifier::run(QString* message) {
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *message = QStringLiteral("%1: cannot be read: %2").arg(m_fileName, file.errorString());
        return Result::Damaged;
    }
    const qint64 trailer = file.size() - kTrailerSize;
    if (trailer < m_offset || !file.seek(trailer)) {
        *message = QStringLiteral("%1: the archive is cut short").arg(m_fileName);
        return Result::Damaged;
    }
    const QByteArray tail = file.read(4);
    if (tail.size() != 4 || !file.seek(m_offset)) {
        *message = QStringLiteral("%1: the archive cannot be read").arg(m_fileName);
        return Result::Damaged;
    }
    const quint32 expected = qFromLittleEndian<quint32>(tail.constData());

    uLong crc = crc32(0L, Z_NULL, 0);
    QByteArray buffer(int(kPiece), Qt::Uninitialized);
    for (qint64 left = trailer - m_offset; left > 0;) {
        if (m_cancelled)
            return Result::Cancelled;
        const qint64 want = std::min(left, kPiece);
        const qint64 got = file.read(buffer.data(), want);
        if (got != want) {
            *message = QStringLiteral("%1: the archive cannot be read").arg(m_fileName);
            return Result::Damaged;
        }
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.constData()), uInt(got));
        left -= got;
    }
    if (quint32(crc) != expected) {
        *message = QStringLiteral("%1: The archive file appears to be corrupted").arg(m_fileName);
        return Result::Damaged;
    }
    return Result::Sound;
}

} // namespace parvell::engine
