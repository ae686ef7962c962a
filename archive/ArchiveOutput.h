#pragma once

// The file an archive is being written to, with the CRC-32 of everything
// written so far kept up to date, so that the trailer's CRC needs no second
// pass over the archive.

#include "archive/ArchiveFormat.h"

#include <QtGlobal>

class QFile;

namespace parvell::zlb {

// Writing our own archive failed (a full disk, say); the file's error
// string says why.
class OutputWriteError : public FormatError {
public:
    using FormatError::FormatError;
};

class ArchiveOutput {
public:
    // `file` is open for writing and empty.
    explicit ArchiveOutput(QFile& file) : m_file(file) {}

    qint64 size() const { return m_size; }
    quint32 crc() const { return m_crc; }
    QFile& file() { return m_file; }

    // Throw OutputWriteError when the file takes less than all.
    void write(const char* data, qint64 size);
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    // The same for bytes whose CRC-32 is already known.
    void write(const QByteArray& data, quint32 crcOfData);

    // A place to come back to: everything written after it can be undone.
    struct Mark {
        qint64 size = 0;
        quint32 crc = 0;
    };
    Mark mark() const { return {m_size, m_crc}; }
    void rewindTo(const Mark& mark);

    // Adds the CRC of `length` bytes already written by other means.
    void account(quint32 crcOfBytes, qint64 length);

private:
    QFile& m_file;
    qint64 m_size = 0;
    quint32 m_crc = 0;
};

} // namespace parvell::zlb
