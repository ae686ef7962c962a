/*
 * Wraps the engine core's PCX decoder in Qt types. decodePcx has the core decode the whole file,
 * then builds an indexed image with a colour table or a 32-bit colour image from the result. The
 * core's own message is passed on when decoding fails; a null QImage after that is reported as too
 * large.
 */
#include "decoders/PcxDecoderQt.h"

#include "decoders/CoreImage.h"
#include "showcore/PcxDecoder.h"

#include <cstring>

namespace parvell::decoders {

namespace {

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

QString tooLarge(int width, int height) {
    return QStringLiteral("The PCX picture of %1 x %2 pixels is too large").arg(width).arg(height);
}

QImage indexedImage(const show::PcxPicture& picture, QString* error) {
    QImage image(picture.width, picture.height, QImage::Format_Indexed8);
    if (image.isNull()) {
        setError(error, tooLarge(picture.width, picture.height));
        return {};
    }
    // Three palette bytes make one colour, so 768 bytes give 256 entries.
    QList<QRgb> table(qsizetype(picture.palette.size() / 3));
    for (qsizetype i = 0; i < table.size(); ++i) {
        const std::uint8_t* rgb = picture.palette.data() + 3 * i;
        table[i] = qRgb(rgb[0], rgb[1], rgb[2]);
    }
    image.setColorTable(table);
    // Copied row by row because QImage pads its lines to 4 bytes while the indexes lie close
    // together: at width 5 a scan line takes 8 bytes.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y),
                    picture.indexes.data() + std::size_t(y) * std::size_t(picture.width),
                    std::size_t(picture.width));
    return image;
}

QImage colourImage(const show::PcxPicture& picture, QString* error) {
    // Three planes are opaque colour, as they always were.
    QImage image = toQImage(picture.rgba);
    if (image.isNull()) {
        setError(error, tooLarge(picture.width, picture.height));
        return {};
    }
    // Relabels the 32-bit pixels in place, without converting them.
    if (!picture.hasAlpha)
        image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

} // namespace

bool looksLikePcx(const QByteArray& head) {
    return show::looksLikePcx(byteSpan(head));
}

QSize pcxImageSize(const QByteArray& bytes) {
    const show::PcxSize size = show::pcxImageSize(byteSpan(bytes));
    // A default QSize is -1 x -1, which isValid() rejects; 0 x 0 would pass.
    if (size.width <= 0 || size.height <= 0)
        return {};
    return {size.width, size.height};
}

QImage decodePcx(const QByteArray& bytes, QString* error) {
    const show::PcxPicture picture = show::decodePcxPicture(byteSpan(bytes));
    if (!picture.ok()) {
        setError(error, QString::fromStdString(picture.message));
        return {};
    }
    return picture.indexed ? indexedImage(picture, error) : colourImage(picture, error);
}

} // namespace parvell::decoders
