/*
 * Hands the bytes to the core's Targa decoder, then converts its picture to a QImage.
 */
#include "decoders/TargaDecoderQt.h"

#include "decoders/CoreImage.h"
#include "showcore/TargaDecoder.h"

namespace parvell::decoders {

QImage decodeTarga(const QByteArray& bytes, QString* error) {
    const show::DecodeResult result = show::decodeTarga(byteSpan(bytes));
    QImage image = toQImage(result.image);
    // The null image is the failure test, since conversion can fail after a good decode; on
    // success *error stays untouched.
    if (image.isNull() && error)
        *error =
            result.ok() ? QStringLiteral("the Targa picture is too large") : decodeMessage(result);
    return image;
}

} // namespace parvell::decoders
