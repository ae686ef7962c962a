/*
 * Makes a damaged copy of a sound screensaver in one of two ways. A crafted row takes the archive
 * apart and writes it anew with other entries, under a freshly computed archive CRC. For the other
 * rows the raw bytes are cut or flipped and no CRC is brought up to date. The reader opens the
 * undamaged file, so the archive's landmarks are known before the damage is done.
 */
#include "cases/DamagedCopy.h"

#include "cases/HostileShow.h"

#include <archive/ArchiveReaderQt.h>

#include <QFile>

#include <optional>

namespace parvell::test {

namespace {

qint64 positionOf(const FileSpot& spot, const ArchiveReader& reader, qint64 fileSize) {
    qint64 landmark = fileSize;
    if (spot.from == FileSpot::From::ArchiveStart) {
        landmark = reader.archiveOffset();
    } else if (spot.from == FileSpot::From::DataEnd) {
        // Relies on the entry listed last also being stored last: offset 5000 and storedSize 800
        // put the landmark at 5800.
        const ArchiveEntryInfo& last = reader.entries().last();
        landmark = last.offset + last.storedSize;
    }
    return landmark + spot.offset;
}

bool writeCraftedCopy(const QString& good, const DamageCase& damage, const QString& path) {
    QByteArray engine;
    QList<CraftedEntry> entries = storedEntries(good, &engine);
    if (entries.isEmpty())
        return false;
    if (damage.optionsLength >= 0)
        entries[0] = zeroEntry("Options.ini", damage.optionsLength);
    for (qsizetype i = 0; i < qsizetype(damage.inserted.size()); ++i) {
        const ZeroEntry& z = damage.inserted[std::size_t(i)];
        // Entry 0 stays in front and the row's order is kept: three inserted entries land at 1, 2
        // and 3.
        entries.insert(1 + i, zeroEntry(z.name, z.length, z.statedSize));
    }
    return writeCraftedScreensaver(path, engine, entries);
}

bool writeBytes(const QString& path, const QByteArray& bytes, QFile::Permissions permissions) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return file.setPermissions(permissions);
}

} // namespace

bool writeDamagedCopy(const QString& good, const DamageCase& damage, const QString& path) {
    if (damage.crafted())
        return writeCraftedCopy(good, damage, path);
    std::optional<ArchiveReader> reader;
    try {
        reader.emplace(good);
    } catch (const ArchiveError&) {
        return false;
    }
    if (reader->entries().isEmpty())
        return false;
    QFile file(good);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    if (damage.cutAt)
        bytes.truncate(positionOf(*damage.cutAt, *reader, bytes.size()));
    if (damage.flipAt) {
        // Measured after any cut, so FileEnd is then the shortened end; offset 0 from it is one
        // past the last byte and is refused.
        const qint64 at = positionOf(*damage.flipAt, *reader, bytes.size());
        if (at < 0 || at >= bytes.size())
            return false;
        bytes[at] = char(bytes[at] ^ char(damage.flipMask));
    }
    return writeBytes(path, bytes, file.permissions());
}

} // namespace parvell::test
