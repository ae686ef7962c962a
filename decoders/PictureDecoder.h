#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace parvell::decoders {

// The lower-cased extension of a path's file name part, from its last "."
// to the end, dot included; empty when the file name holds no dot.
QString lowerExtension(const QString& path);

// The Qt image format that decodes pictures with this extension (as given by
// lowerExtension, e.g. ".jpg" -> "jpeg", ".dib" -> "bmp", ".pcx" -> "pcx"),
// or an empty array when there is no decoder for it.
QByteArray formatForExtension(const QString& extension);

// Decodes a picture held in memory with the decoder chosen by the
// extension of fileName (the name need not exist on disk). When fitInside is
// valid, a larger picture is scaled down while decoding to fit inside it,
// keeping its aspect ratio; a smaller one is never scaled up. EXIF
// orientation is applied. On failure the result is a null image and *error
// (when given) says why.
QImage decodePicture(const QByteArray& bytes, const QString& fileName, const QSize& fitInside = {},
                     QString* error = nullptr);

// The same, reading the file first. A file that cannot be read is a failure
// whose message names the file.
QImage decodePictureFile(const QString& path, const QSize& fitInside = {},
                         QString* error = nullptr);

} // namespace parvell::decoders
