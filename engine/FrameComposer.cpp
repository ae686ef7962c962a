#include "FrameComposer.h"

#include "LargeMemory.h"
#include "StartTrace.h"

#include <decoders/PictureDecoder.h>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace parvell::engine {

QSize pictureSize(const QByteArray& bytes, const QString& name) {
    const QByteArray format = decoders::formatForExtension(decoders::lowerExtension(name));
    if (format.isEmpty())
        return {};
    return decoders::shownSize(bytes, format);
}

namespace {

// A screen's frame of background.
QImage backgroundFrame(const QSize& screen, const QColor& background) {
    QImage frame = largeImage(screen, QImage::Format_RGB32);
    frame.fill(background);
    return frame;
}

} // namespace

QImage composeFrame(const QImage& picture, const QSize& screen, const PlacementOptions& placement,
                    const QColor& background) {
    QImage frame = backgroundFrame(screen, background);
    const QRect target = placePicture(picture.size(), screen, placement);
    if (target.isEmpty())
        return frame;
    QPainter painter(&frame);
    if (target.size() == picture.size()) {
        painter.drawImage(target.topLeft(), picture);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture);
    }
    return frame;
}

namespace {

// A picture shown at its own size that is larger than the screen: only
// the part on screen is decoded, so a huge picture costs no more memory
// than the screen. Null when the format or an EXIF turn rules this out;
// the caller then decodes the whole picture.
QImage decodeVisiblePart(const QByteArray& bytes, const QString& name, const QRect& placed,
                         const QRect& visible) {
    const QByteArray format = decoders::formatForExtension(decoders::lowerExtension(name));
    // Our own PCX reader and the Targa fix-up live behind decodePicture.
    if (format.isEmpty() || format == "pcx" || format == "tga")
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    decoders::limitDecoderAllocations();
    QImageReader reader(&buffer, format);
    if (reader.transformation() != QImageIOHandler::TransformationNone)
        return {};
    reader.setClipRect(visible.translated(-placed.topLeft()));
    return reader.read();
}

// A JPEG: libjpeg decodes a half, a quarter or an eighth of the size in a
// fraction of the time of any other size, which Qt would reach through a
// slower scaler of its own. So it is decoded at the smallest of those
// fractions that still covers what the screen shows of it (`bound`), into
// memory of our own, and the rest of the way is made as it is drawn. The
// decoded pixels are then fewer than twice those shown in either
// direction. Null, with *error set, when it cannot be decoded.
QImage decodeJpegNear(const QByteArray& bytes, const QString& name, QSize bound, QString* error) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    decoders::limitDecoderAllocations();
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        bound.transpose(); // it is scaled before it is turned
    const QSize shown = natural.scaled(bound, Qt::KeepAspectRatio).boundedTo(natural);
    int d = 1;
    while (d < 8 && natural.width() % (2 * d) == 0 && natural.height() % (2 * d) == 0 &&
           natural.width() / (2 * d) >= shown.width() &&
           natural.height() / (2 * d) >= shown.height())
        d *= 2;
    const QSize decoded = natural / d;
    if (d > 1)
        reader.setScaledSize(decoded);
    QImage picture = largeImage(decoded, QImage::Format_RGB32);
    if (!reader.read(&picture)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(name, reader.errorString());
        return {};
    }
    return picture;
}

} // namespace

QImage composePictureFrame(const QByteArray& bytes, const QString& name, const QSize& screen,
                           const PlacementOptions& placement, const QColor& background,
                           QString* error, QRect* placed) {
    QRect unused;
    if (!placed)
        placed = &unused;
    const QSize natural = pictureSize(bytes, name);
    if (natural.isValid())
        *placed = placePicture(natural, screen, placement);
    if (natural.isValid()) {
        const QRect visible = *placed & QRect(QPoint(0, 0), screen);
        if (placed->size() == natural && visible != *placed && !visible.isEmpty()) {
            const QImage part = decodeVisiblePart(bytes, name, *placed, visible);
            if (part.size() == visible.size()) {
                QImage frame = backgroundFrame(screen, background);
                QPainter(&frame).drawImage(visible.topLeft(), part);
                return frame;
            }
        }
    }
    const QSize bound = natural.isValid() ? decodeBound(natural, screen, placement) : QSize();
    const bool jpeg =
        decoders::formatForExtension(decoders::lowerExtension(name)) == "jpeg" && bound.isValid();
    QImage picture = jpeg ? decodeJpegNear(bytes, name, bound, error)
                          : decoders::decodePicture(bytes, name, bound, error);
    if (picture.isNull())
        return {};
    traceStage("decoded %dx%d of %dx%d (format %d)", picture.width(), picture.height(),
               natural.width(), natural.height(), int(picture.format()));
    if (natural.isValid() && picture.size() != natural) {
        // Placement goes by the picture's own size, not the decoded one:
        // scale the decoded pixels into the rectangle the original takes.
        QImage frame = backgroundFrame(screen, background);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(*placed, picture);
        return frame;
    }
    *placed = placePicture(picture.size(), screen, placement);
    return composeFrame(picture, screen, placement, background);
}

QImage messageFrame(const QSize& screen, const QColor& background, const QString& text,
                    qreal devicePixelRatio) {
    QImage frame(screen, QImage::Format_RGB32);
    frame.fill(background);
    frame.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&frame);
    // Light text on dark backgrounds, dark text on light ones.
    painter.setPen(background.lightnessF() < 0.5 ? QColor(230, 230, 230) : QColor(25, 25, 25));
    QFont font = painter.font();
    font.setPointSizeF(14);
    painter.setFont(font);
    const QRectF area(QPointF(0, 0), QSizeF(screen) / devicePixelRatio);
    painter.drawText(area.adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, text);
    return frame;
}

} // namespace parvell::engine
