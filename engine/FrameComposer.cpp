#include "FrameComposer.h"

#include "LargeMemory.h"
#include "QtSlide.h"

#include <decoders/PictureDecoder.h>
#include <showcore/Trace.h>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace parvell::engine {

QSize pictureSize(const QByteArray& bytes, const QString& name) {
    const QByteArray format = decoders::formatForKind(decoders::pictureKindOf(name));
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

// Draws `picture` into `target` of `frame`. A painter's smooth transform
// samples only the nearest source pixels, so shrinking fine detail with
// it aliases into stripes and moiré; shrinking goes through Qt's
// area-averaging scaler instead. Enlarging and copying stay with the
// painter.
void drawPlaced(QImage& frame, const QRect& target, const QImage& picture) {
    QPainter painter(&frame);
    if (target.size() == picture.size()) {
        painter.drawImage(target.topLeft(), picture);
    } else if (target.width() < picture.width() || target.height() < picture.height()) {
        painter.drawImage(target.topLeft(), picture.scaled(target.size(), Qt::IgnoreAspectRatio,
                                                           Qt::SmoothTransformation));
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture);
    }
}

} // namespace

QImage composeFrame(const QImage& picture, const QSize& screen, const PlacementOptions& placement,
                    const QColor& background) {
    QImage frame = backgroundFrame(screen, background);
    const QRect target = placePicture(picture.size(), screen, placement);
    if (!target.isEmpty())
        drawPlaced(frame, target, picture);
    return frame;
}

namespace {

// A picture shown at its own size that is larger than the screen: only
// the part on screen is decoded, so a huge picture costs no more memory
// than the screen. Null when the format or an EXIF turn rules this out;
// the caller then decodes the whole picture.
QImage decodeVisiblePart(const QByteArray& bytes, const QString& name, const QRect& placed,
                         const QRect& visible) {
    const show::PictureKind kind = decoders::pictureKindOf(name);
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
    reader.setClipRect(visible.translated(-placed.topLeft()));
    return reader.read();
}

// A JPEG: libjpeg decodes a half, a quarter or an eighth of the size in a
// fraction of the time of any other size, which Qt would reach through a
// slower scaler of its own. So it is decoded at the smallest of those
// fractions that still covers what the screen shows of it (`bound`), into
// memory of our own, and the rest of the way is made as it is drawn. The
// decoded pixels are then fewer than twice those shown in either
// direction. An empty `bound` means the screen needs every pixel: the
// picture is decoded whole. `reader` has read the header: `stored` is the
// size before any EXIF turn. Null, with *error set, when it cannot be
// decoded.
QImage decodeJpegNear(QImageReader& reader, QSize stored, QSize bound, const QString& name,
                      QString* error) {
    int d = 1;
    if (!bound.isEmpty()) {
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            bound.transpose(); // it is scaled before it is turned
        const QSize shown = stored.scaled(bound, Qt::KeepAspectRatio).boundedTo(stored);
        while (d < 8 && stored.width() % (2 * d) == 0 && stored.height() % (2 * d) == 0 &&
               stored.width() / (2 * d) >= shown.width() &&
               stored.height() / (2 * d) >= shown.height())
            d *= 2;
    }
    const QSize decoded = stored / d;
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

// The frame for `picture` decoded from one whose shown size is `natural`
// (invalid: not known), placed at *placed.
QImage frameOfDecoded(const QImage& picture, const QSize& natural, const QSize& screen,
                      const PlacementOptions& placement, const QColor& background, QRect* placed) {
    show::trace("decoded %dx%d of %dx%d (format %d)", picture.width(), picture.height(),
               natural.width(), natural.height(), int(picture.format()));
    if (natural.isValid() && picture.size() != natural) {
        // Placement goes by the picture's own size, not the decoded one:
        // scale the decoded pixels into the rectangle the original takes.
        QImage frame = backgroundFrame(screen, background);
        drawPlaced(frame, *placed, picture);
        return frame;
    }
    *placed = placePicture(picture.size(), screen, placement);
    return composeFrame(picture, screen, placement, background);
}

bool isJpeg(const QString& name) {
    return decoders::pictureKindOf(name) == show::PictureKind::Jpeg;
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
    QImage picture;
    if (isJpeg(name) && bound.isValid()) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        decoders::limitDecoderAllocations();
        QImageReader reader(&buffer, "jpeg");
        reader.setAutoTransform(true);
        picture = decodeJpegNear(reader, reader.size(), bound, name, error);
    } else {
        picture = decoders::decodePicture(bytes, name, bound, error);
    }
    if (picture.isNull())
        return {};
    return frameOfDecoded(picture, natural, screen, placement, background, placed);
}

QImage composeStreamedJpeg(QIODevice& in, const QString& name, const QSize& screen,
                           const PlacementOptions& placement, const QColor& background,
                           QRect* placed) {
    if (!isJpeg(name))
        return {};
    decoders::limitDecoderAllocations();
    QImageReader reader(&in, "jpeg");
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isEmpty())
        return {};
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize natural = turned ? stored.transposed() : stored;
    QRect unused;
    if (!placed)
        placed = &unused;
    *placed = placePicture(natural, screen, placement);
    // Only the part on screen of a picture shown at its own size: that
    // reading wants the whole content.
    if (placed->size() == natural && !QRect(QPoint(0, 0), screen).contains(*placed))
        return {};
    const QImage picture =
        decodeJpegNear(reader, stored, decodeBound(natural, screen, placement), name, nullptr);
    if (picture.isNull())
        return {};
    return frameOfDecoded(picture, natural, screen, placement, background, placed);
}

QImage messageFrame(const QSize& screen, const QColor& background, const QString& text,
                    qreal devicePixelRatio) {
    QImage frame(screen, QImage::Format_RGB32);
    frame.fill(background);
    frame.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&frame);
    painter.setPen(textColourOn(background));
    QFont font = painter.font();
    font.setPointSizeF(14);
    painter.setFont(font);
    const QRectF area(QPointF(0, 0), QSizeF(screen) / devicePixelRatio);
    painter.drawText(area.adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, text);
    return frame;
}

} // namespace parvell::engine
