#pragma once

#include "showcore/PictureKinds.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace parvell::decoders {

// The most memory a decoder may set aside for one picture, in MiB: a
// 24-megapixel photograph at four bytes a pixel (96 MiB) fits; a file that
// merely claims a vast size is refused before anything is allocated.
constexpr int kMaxDecodedMiB = 128;

// Qt's limit on what one image reader may allocate is one setting for the
// whole program; this sets it to kMaxDecodedMiB, once. The decoders here
// call it themselves; code that runs a QImageReader of its own calls it
// first.
void limitDecoderAllocations();

// The largest picture file read into memory: a 24-megapixel BMP at 32 bits
// (96 MiB) still shows; no picture format needs more to reach the pixel
// limit above.
constexpr qint64 kMaxPictureFileBytes = qint64(128) << 20;

// The lower-cased extension of a path's file name part, from its last "."
// to the end, dot included; empty when the file name holds no dot.
QString lowerExtension(const QString& path);

// The kind of picture a file name names, by the engine core's one list
// (show::pictureKindForName).
show::PictureKind pictureKindOf(const QString& fileName);

// The Qt image format that decodes pictures of `kind` here (JPEG -> "jpeg",
// both bitmaps -> "bmp", PCX -> our "pcx"), or an empty array for a kind
// the Linux engine does not show (show::engineShows).
QByteArray formatForKind(show::PictureKind kind);

// The size a picture of `format` shows at, turned by its EXIF orientation,
// read from its header alone; invalid when the header does not say.
QSize shownSize(const QByteArray& bytes, const QByteArray& format);

// Decodes a picture held in memory with the decoder chosen by the kind
// fileName names (the name need not exist on disk). When fitInside is
// valid, a larger picture is scaled down while decoding to fit inside it,
// keeping its aspect ratio; a smaller one is never scaled up. EXIF
// orientation is applied. On failure the result is a null image and *error
// (when given) says why.
QImage decodePicture(const QByteArray& bytes, const QString& fileName, const QSize& fitInside = {},
                     QString* error = nullptr);

// The same, reading the file first. A file that cannot be read, one that is
// not a regular file (a pipe, a device) and one larger than
// kMaxPictureFileBytes are failures whose message names the file; nothing is
// read from them.
QImage decodePictureFile(const QString& path, const QSize& fitInside = {},
                         QString* error = nullptr);

} // namespace parvell::decoders
