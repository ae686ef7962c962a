#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace parvell::decoders {

// The fixed header that starts every ZSoft PCX file.
inline constexpr int kPcxHeaderSize = 128;

// Qt's face of the engine core's PCX decoder (showcore/PcxDecoder.h), the
// one PCX decoder of the program.

// True when the bytes start like a PCX file: the ZSoft marker, a known
// version and a known encoding. Only the first few bytes are looked at.
bool looksLikePcx(const QByteArray& head);

// The picture size the header announces, or an invalid size when the header
// is not one we can decode.
QSize pcxImageSize(const QByteArray& bytes);

// Decodes a whole PCX file: 1-bit (1 to 4 planes), 2- and 4-bit packed,
// 8-bit with its 256-colour palette, and 24/32-bit colour; run-length encoded
// or raw. Palette pictures come as Format_Indexed8 with their colour table,
// 24-bit as Format_RGB32 and 32-bit as Format_ARGB32. On failure returns a
// null image and sets *error.
QImage decodePcx(const QByteArray& bytes, QString* error = nullptr);

} // namespace parvell::decoders
