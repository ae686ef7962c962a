// Feeds arbitrary bytes to the PCX decoder, both directly and through the
// extension-driven entry point the viewer and the engine use.
#include "decoders/PcxDecoderQt.h"
#include "decoders/PictureDecoder.h"

#include <QImageReader>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool limited = [] {
        // Keep each input's pictures small enough for the fuzzer's memory cap.
        QImageReader::setAllocationLimit(64);
        return true;
    }();
    (void)limited;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const QImage image = parvell::decoders::decodePcx(bytes, &error);
    if (!image.isNull())
        (void)image.pixel(image.width() - 1, image.height() - 1);
    parvell::decoders::pcxImageSize(bytes);
    parvell::decoders::decodePicture(bytes, QStringLiteral("f.pcx"), QSize(64, 64));
    return 0;
}
