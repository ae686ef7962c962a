#pragma once

#include <QByteArray>

namespace parvell::test {

// `jpeg` with an EXIF block that gives `orientation` (1..8) put right after
// its start marker: a little-endian TIFF block with that one entry.
QByteArray withExifOrientation(QByteArray jpeg, quint16 orientation);

} // namespace parvell::test
