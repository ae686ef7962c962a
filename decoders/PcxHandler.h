#pragma once

#include <QImageIOHandler>
#include <QImageIOPlugin>

namespace parvell::decoders {

// Lets QImageReader read ".pcx" files through our own decoder.
class PcxHandler : public QImageIOHandler {
public:
    bool canRead() const override;
    bool read(QImage* image) override;
    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;

    static bool canRead(QIODevice* device);
};

} // namespace parvell::decoders

// Compiled in as a static plugin, so every QImageReader of the process finds
// the "pcx" format, the engine's included.
class ParvellPcxPlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "pcx.json")
public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override;
    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override;
};
