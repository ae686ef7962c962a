#pragma once

#include "showcore/CoreDecoders.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace parvell::decoders {

// The engine core's decoders read plain bytes; these hand them a QByteArray
// without a copy and take their results back into Qt's types.

show::ByteSpan byteSpan(const QByteArray& bytes);

// An RGBA picture of the core as QImage::Format_ARGB32, alpha kept as it
// is; a null image for a null picture or when Qt cannot allocate it.
QImage toQImage(const show::RgbaImage& image);

// The core's reason for a failed decode, for a message.
QString decodeMessage(const show::DecodeResult& result);

} // namespace parvell::decoders
