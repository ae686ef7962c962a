#pragma once

#include "engine/ScreensaverFixture.h"

#include <project/ProjectFile.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace parvell::test {

// Builds a Windows screensaver (stub-windows.exe followed by the archive)
// through the program's own build. Returns its path, ending in ".scr".
// `moreOptions` ("Key=Value" lines) go into the project's [Options] as
// they stand, for keys TProjectOptions does not carry.
QString buildWindowsScreensaver(const QList<FixturePicture>& pictures,
                                const TProjectOptions& options, const QByteArray& moreOptions = {});

// A picture whose top half is `top` and bottom half `bottom`: shown upside
// down or sideways, it is plainly wrong.
QImage twoHalves(int width, int height, const QColor& top, const QColor& bottom);

// Encoders for the formats Qt does not write, as other programs write them.
QByteArray encodePcx(const QImage& image);                // 24-bit, RLE
QByteArray encodeTga(const QImage& image, bool topFirst); // 24-bit, uncompressed
// A placeable Windows metafile, `width` x `height` at 96 dpi, that fills
// itself with `color` (no outline).
QByteArray encodeWmf(int width, int height, const QColor& color);
// A JPEG of `stored` whose EXIF orientation asks for it to be turned.
QByteArray jpegWithOrientation(const QImage& stored, int orientation);

} // namespace parvell::test
