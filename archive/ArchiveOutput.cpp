/*
 * Appends bytes to the archive file while keeping a running size and CRC-32 of them, and can take
 * file and totals back to an earlier mark together.
 */
#include "archive/ArchiveOutput.h"

#include <QFile>

#include <zlib.h>

namespace parvell::zlb {

namespace {

[[noreturn]] void writeFailed(QFile& file) {
    throw OutputWriteError("write failed: " + file.errorString().toStdString());
}

} // namespace

void ArchiveOutput::write(const char* data, qint64 size) {
    if (size <= 0)
        return;
    if (m_file.write(data, size) != size)
        writeFailed(m_file);
    m_crc = static_cast<quint32>(
        crc32(m_crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
    m_size += size;
}

void ArchiveOutput::write(const QByteArray& data, quint32 crcOfData) {
    if (data.isEmpty())
        return;
    if (m_file.write(data) != data.size())
        writeFailed(m_file);
    account(crcOfData, data.size());
}

// crc32_combine needs only the two checksums and the second part's length, so bytes already summed
// elsewhere are not read again. They must directly follow what is counted so far.
void ArchiveOutput::account(quint32 crcOfBytes, qint64 length) {
    m_crc = static_cast<quint32>(crc32_combine(m_crc, crcOfBytes, static_cast<z_off_t>(length)));
    m_size += length;
}

void ArchiveOutput::rewindTo(const Mark& mark) {
    if (!m_file.resize(mark.size) || !m_file.seek(mark.size))
        writeFailed(m_file);
    m_size = mark.size;
    m_crc = mark.crc;
}

} // namespace parvell::zlb
