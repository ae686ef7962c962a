#include "SlideDecoder.h"

#include "LargeMemory.h"
#include "QtSlide.h"

#include <decoders/PictureDecoder.h>

#include <QBuffer>
#include <QImageReader>

namespace parvell::engine {

namespace {

// The content as it comes, for Qt's readers: a read waits until bytes
// come, and the stream ends once the writer is done.
class ContentStream : public QIODevice {
public:
    explicit ContentStream(show::PictureContent& content) : m_content(content) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 writeData(const char*, qint64) override { return -1; }
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = m_content.readAt(m_at, data, maxSize);
        if (n <= 0)
            return -1; // the end
        m_at += n;
        return n;
    }

private:
    show::PictureContent& m_content;
    qint64 m_at = 0;
};

QSize qtSize(show::Size s) {
    return {s.width, s.height};
}

show::Size coreSize(QSize s) {
    return {s.width(), s.height()};
}

// A JPEG at the smallest of libjpeg's fast fractions that still covers
// `size`, into memory of our own. `reader` has read the header: `stored`
// is the size before any EXIF turn, `size` the upright one wanted.
QImage decodeJpegNear(QImageReader& reader, QSize stored, QSize size, const QString& name,
                      QString* error) {
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose(); // it is scaled before it is turned
    int d = 1;
    while (d < 8 && stored.width() % (2 * d) == 0 && stored.height() % (2 * d) == 0 &&
           stored.width() / (2 * d) >= size.width() && stored.height() / (2 * d) >= size.height())
        d *= 2;
    const QSize decoded = stored / d;
    if (d > 1)
        reader.setScaledSize(decoded);
    QImage picture = largeImage(decoded, QImage::Format_RGB32);
    if (!reader.read(&picture)) {
        *error = QStringLiteral("%1: %2").arg(name, reader.errorString());
        return {};
    }
    return picture;
}

// The rest of the way to the size the picture takes on screen, with Qt's
// scalers, which are much faster than a plain one: its area averaging
// shrinks keeping fine detail (a painter's smooth transform would sample
// only the nearest pixels and alias it into stripes). A picture that covers
// far more than the screen (filling it from a narrow strip) is left to the
// recipe, which makes only the part on screen.
QImage scaledFor(QImage picture, const show::DecodeAsk& ask) {
    const QSize shown(ask.shown.width, ask.shown.height);
    if (picture.isNull() || shown.isEmpty() || picture.size() == shown)
        return picture;
    if (qint64(shown.width()) * shown.height() > 2 * qint64(ask.frame.width) * ask.frame.height)
        return picture;
    return picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

show::DecodedPicture decoded(QImage image, QSize natural) {
    show::DecodedPicture out;
    if (image.isNull())
        return out;
    out.opaque = !image.hasAlphaChannel();
    out.natural = coreSize(natural.isValid() ? natural : image.size());
    out.image = sharedPixels(image);
    return out;
}

// A JPEG as it is read; null when it cannot be decoded this way, or is
// shown at its own size past the screen (that reading wants the whole
// content): the whole content then gives the picture or the reason.
show::DecodedPicture decodeStreamed(show::PictureContent& content, const QString& name,
                                    const std::function<show::DecodeAsk(show::Size)>& ask) {
    ContentStream stream(content);
    decoders::limitDecoderAllocations();
    QImageReader reader(&stream, "jpeg");
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isEmpty())
        return {};
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize natural = turned ? stored.transposed() : stored;
    const show::DecodeAsk a = ask(coreSize(natural));
    if (a.size == coreSize(natural) && !(a.visible.size() == a.size))
        return {};
    QString ignored;
    return decoded(scaledFor(decodeJpegNear(reader, stored, qtSize(a.size), name, &ignored), a),
                   natural);
}

// Only the part on screen of a picture shown at its own size. Null when
// the format or an EXIF turn rules this out.
QImage decodeVisiblePart(const QByteArray& bytes, show::PictureKind kind, const QRect& visible) {
    const QByteArray format = decoders::formatForKind(kind);
    // Our own PCX reader and the Targa fix-up live behind decodePicture.
    if (format.isEmpty() || kind == show::PictureKind::Pcx || kind == show::PictureKind::Targa)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    decoders::limitDecoderAllocations();
    QImageReader reader(&buffer, format);
    if (reader.transformation() != QImageIOHandler::TransformationNone)
        return {};
    reader.setClipRect(visible);
    return reader.read();
}

show::DecodedPicture failed(const QString& error) {
    show::DecodedPicture out;
    out.why = error.toStdString();
    return out;
}

show::DecodedPicture decodeWhole(const QByteArray& bytes, const QString& name,
                                 const std::function<show::DecodeAsk(show::Size)>& ask) {
    const show::PictureKind kind = decoders::pictureKindOf(name);
    const QByteArray format = decoders::formatForKind(kind);
    const QSize natural = format.isEmpty() ? QSize() : decoders::shownSize(bytes, format);
    QString error;
    if (natural.isValid()) {
        const show::DecodeAsk a = ask(coreSize(natural));
        if (a.size == coreSize(natural) && !(a.visible.size() == a.size)) {
            const QRect visible = qtRect(a.visible);
            const QImage part = decodeVisiblePart(bytes, kind, visible);
            if (part.size() == visible.size()) {
                show::DecodedPicture out = decoded(part, natural);
                out.part = a.visible;
                return out;
            }
        }
        if (kind == show::PictureKind::Jpeg) {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            decoders::limitDecoderAllocations();
            QImageReader reader(&buffer, "jpeg");
            reader.setAutoTransform(true);
            const QImage picture =
                decodeJpegNear(reader, reader.size(), qtSize(a.size), name, &error);
            if (!picture.isNull())
                return decoded(scaledFor(picture, a), natural);
            return failed(error);
        }
        const QImage picture = decoders::decodePicture(bytes, name, qtSize(a.size), &error);
        if (!picture.isNull())
            return decoded(scaledFor(picture, a), natural);
        return failed(error);
    }
    // The header does not tell the size: decoded whole, placed by what it is.
    const QImage picture = decoders::decodePicture(bytes, name, {}, &error);
    if (picture.isNull()) {
        return failed(error);
    }
    return decoded(scaledFor(picture, ask(coreSize(picture.size()))), picture.size());
}

class LargeContent : public show::ContentBuffer {
public:
    explicit LargeContent(std::size_t bytes) : m_buffer(bytes) {}
    char* data() override { return m_buffer.data(); }
    std::size_t size() const override { return m_buffer.size(); }

private:
    LargeBuffer m_buffer;
};

} // namespace

bool SlideDecoder::streams(std::string_view name) const {
    return show::pictureKindForName(name) == show::PictureKind::Jpeg;
}

show::DecodedPicture SlideDecoder::decode(std::string_view name, show::PictureContent& content,
                                          const std::function<show::DecodeAsk(show::Size)>& ask) {
    const QString qname = QString::fromUtf8(name.data(), qsizetype(name.size()));
    if (streams(name)) {
        show::DecodedPicture out = decodeStreamed(content, qname, ask);
        if (!out.image.isNull())
            return out;
    }
    if (!content.waitUntilFinished())
        return {};
    const show::ByteSpan bytes = content.bytes();
    return decodeWhole(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                               qsizetype(bytes.size())),
                       qname, ask);
}

show::NewFrame largeFrame(int width, int height) {
    auto image = std::make_shared<QImage>(largeImage(QSize(width, height), QImage::Format_RGB32));
    if (image->isNull())
        return {};
    show::NewFrame frame;
    // Written through the image's own pointer before anyone shares it, so
    // nothing is copied.
    frame.pixels = {image->bits(), width, height, std::ptrdiff_t(image->bytesPerLine()),
                    show::PixelOrder::Bgra};
    frame.shared = sharedPixels(*image);
    return frame;
}

std::unique_ptr<show::ContentBuffer> largeContent(std::size_t bytes) {
    return std::make_unique<LargeContent>(bytes);
}

} // namespace parvell::engine
