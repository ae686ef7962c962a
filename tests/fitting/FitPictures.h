#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "support/ExifJpeg.h"

// Pictures for the fitting tests, made with Qt.
namespace parvell::test {

// Smooth light with fine grain in every pixel: what a camera makes.
QImage photoLike(int w, int h);
// Four flat colours in blocks: what a drawing or a screenshot has.
QImage drawnLike(int w, int h);
// A photograph whose left half is see-through.
QImage halfTransparent(int w, int h);

QByteArray encoded(const QImage& image, const char* format, int quality = -1);

} // namespace parvell::test
