/*
 * Makes single-colour pictures and encodes images in memory, so viewer tests need no picture
 * files.
 */
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace parvell::test {

inline QImage solidPicture(int w, int h, QColor colour = QColor(30, 140, 220)) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A format Qt has no writer for gives an empty array.
inline QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace parvell::test
