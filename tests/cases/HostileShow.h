#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace parvell::test {

// One archive entry exactly as it is to be stored: its stated size and CRC
// need not match what its bytes inflate to.
struct CraftedEntry {
    QByteArray name;
    quint32 size = 0; // as the registry states it
    quint32 crc = 0;
    bool compressed = true;
    QByteArray stored;
};

// The entries of a built screensaver as they are stored, and the engine
// bytes in front of its archive.
QList<CraftedEntry> storedEntries(const QString& screensaver, QByteArray* engine);

// `length` zero bytes deflated: about a thousandth of that on disk. Stated
// size and CRC are those of the content unless `statedSize` says otherwise.
CraftedEntry zeroEntry(const QByteArray& name, qint64 length, qint64 statedSize = -1);

// Writes engine + data area + plain registry + trailer, with the
// archive-wide CRC right, so that only what the entries claim is hostile.
// False when the file cannot be written.
bool writeCraftedScreensaver(const QString& path, const QByteArray& engine,
                             const QList<CraftedEntry>& entries);

} // namespace parvell::test
