/*
 * Connects the PCX decoder to Qt's image reading. The plugin answers whether it can read a format
 * or device and creates the handler, which then checks the device, reports the size and decodes.
 */
#include "decoders/PcxHandler.h"

#include "decoders/PcxDecoderQt.h"

#include <QIODevice>
#include <QImage>
#include <QVariant>

namespace parvell::decoders {

bool PcxHandler::canRead() const {
    if (!canRead(device()))
        return false;
    setFormat("pcx");
    return true;
}

bool PcxHandler::canRead(QIODevice* device) {
    // Peeking leaves the bytes in the device, so read() still gets the file from its start.
    return device && looksLikePcx(device->peek(4));
}

bool PcxHandler::read(QImage* image) {
    // QImageReader reports its own generic error; decodePicture calls the
    // decoder directly when it wants the precise reason.
    QImage decoded = decodePcx(device()->readAll());
    if (decoded.isNull())
        return false;
    *image = std::move(decoded);
    return true;
}

bool PcxHandler::supportsOption(ImageOption option) const {
    return option == Size;
}

QVariant PcxHandler::option(ImageOption option) const {
    if (option != Size || !device() || device()->isSequential())
        return {};
    // The header alone gives the size, so no pixels are decoded.
    const QSize size = pcxImageSize(device()->peek(kPcxHeaderSize));
    return size.isValid() ? QVariant(size) : QVariant();
}

} // namespace parvell::decoders

QImageIOPlugin::Capabilities ParvellPcxPlugin::capabilities(QIODevice* device,
                                                            const QByteArray& format) const {
    // A named format is decided by name alone; the content is examined only when no name is given.
    if (format == "pcx")
        return CanRead;
    if (!format.isEmpty())
        return {};
    return parvell::decoders::PcxHandler::canRead(device) ? CanRead : Capabilities();
}

// The caller takes ownership of the handler.
QImageIOHandler* ParvellPcxPlugin::create(QIODevice* device, const QByteArray& format) const {
    auto* handler = new parvell::decoders::PcxHandler;
    handler->setDevice(device);
    handler->setFormat(format.isEmpty() ? QByteArray("pcx") : format);
    return handler;
}
