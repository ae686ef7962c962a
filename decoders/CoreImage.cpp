/*
 * Links the core's decoders to Qt: bytes go in as a borrowed view, and pixels come back in a newly
 * allocated QImage.
 */
#include "decoders/CoreImage.h"

namespace parvell::decoders {

show::ByteSpan byteSpan(const QByteArray& bytes) {
    // The span points into the array's own buffer, so the array must stay alive and unmodified
    // while the span is used.
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

QImage toQImage(const show::RgbaImage& image) {
    if (image.isNull())
        return {};
    QImage out(image.width, image.height, QImage::Format_ARGB32);
    if (out.isNull())
        return {};
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = image.row(y);
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.width; ++x, in += 4)
            row[x] = qRgba(in[0], in[1], in[2], in[3]);
    }
    return out;
}

QString decodeMessage(const show::DecodeResult& result) {
    return QString::fromStdString(result.message);
}

} // namespace parvell::decoders
