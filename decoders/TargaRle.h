#pragma once

#include <QByteArray>
#include <QString>

namespace parvell::decoders {

// Qt's Targa reader knows only uncompressed true colour (image type 2).
// This turns the other common kinds into that: run-length encoded files
// (types 9, 10, 11) are expanded, and colour-mapped (1) or greyscale (3)
// pixels become true colour. Type 2 files come back as they are. Every
// length is checked against the input and against the picture's own size,
// and the result never exceeds `maxPixelBytes`. On damage the result is
// empty and *error says why.
QByteArray targaAsTrueColour(const QByteArray& bytes, qint64 maxPixelBytes, QString* error);

} // namespace parvell::decoders
