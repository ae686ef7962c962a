#pragma once

#include <QByteArray>

namespace parvell::test {

// `jpeg` with an EXIF block that gives `orientation` (1..8) put right after
// its start marker: a little-endian TIFF block with that one entry.
QByteArray withExifOrientation(QByteArray jpeg, quint16 orientation);

// A TIFF-structured EXIF block with the dates a camera writes, each as
// ASCII text ("2024:05:03 10:11:12"): `dateTime` (0x0132) in the first
// directory and `dateTimeOriginal` (0x9003) in the Exif directory it
// points to, each text after the directories (so longer than three
// characters). An empty text leaves that tag out (and with it the Exif
// directory).
QByteArray exifDateBlock(const QByteArray& dateTimeOriginal, const QByteArray& dateTime,
                         bool bigEndian = false);

// `jpeg` with exifDateBlock(...) put right after its start marker.
QByteArray withExifDates(QByteArray jpeg, const QByteArray& dateTimeOriginal,
                         const QByteArray& dateTime, bool bigEndian = false);

} // namespace parvell::test
