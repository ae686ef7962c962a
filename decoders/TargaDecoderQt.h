#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace parvell::decoders {

// Decodes a Targa file with the engine core's decoder, so that both engines
// and the viewer show every Targa picture alike: uncompressed and
// run-length encoded, true colour, greyscale and colour-mapped, whatever
// its origin. The picture is Format_ARGB32. On failure returns a null image
// and sets *error.
QImage decodeTarga(const QByteArray& bytes, QString* error = nullptr);

} // namespace parvell::decoders
