#pragma once

#include "Placement.h"

#include <archive/ArchiveReader.h>
#include <showcore/ShowOptions.h>

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

namespace parvell::engine {

// What a screensaver carries: its archive, its show options and the
// entries that are pictures.
struct ShowSource {
    std::shared_ptr<const ArchiveReader> archive;
    // Everything "Options.ini" says, read by the engine core; the fields
    // below are what the show takes from it.
    show::ShowOptions options;
    PlacementOptions placement;
    bool random = false;
    int showSeconds = 10;
    int transition = -1;
    QColor background = Qt::black;
    // The entries that can be pictures, in archive order: their indexes and
    // what the registry says of each. Only these are kept of the registry,
    // so a file of millions of empty records costs nothing to hold or to
    // skip through.
    QList<int> pictures;
    QList<ArchiveEntryInfo> pictureEntries;
};

// "Options.ini" is a few lines of text; one that claims more than this was
// not written by a build and is not read.
constexpr qint64 kMaxOptionsBytes = show::kMaxOptionsBytes;

// No screensaver is larger than the largest archive and an engine.
constexpr qint64 kMaxShowFileBytes = (qint64(2) << 30) + (qint64(256) << 20);

// Opens the archive at the end of `fileName` and reads its options. Only
// the registry and "Options.ini" are read here, so this takes the same time
// whatever the size of the show. Throws ArchiveError (what() says what is
// wrong and where) when there is no archive or it cannot be read, when the
// file is not a regular file or larger than kMaxShowFileBytes, and when
// "Options.ini" claims more than kMaxOptionsBytes.
ShowSource openShow(const QString& fileName);

} // namespace parvell::engine
