#include "fitting/FitPicture.h"

#include "archive/ArchiveFormat.h"
#include "decoders/PictureDecoder.h"
#include "fitting/FitFormat.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

namespace parvell::fitting {

namespace {

TFittedPicture outcome(TFitOutcome o) {
    TFittedPicture result;
    result.Outcome = o;
    return result;
}

bool fitsInside(const QSize& size, const QSize& box) {
    return size.width() <= box.width() && size.height() <= box.height();
}

// The file's bytes, or nothing when it is not a regular file we may read.
std::optional<QByteArray> readPictureFile(const QString& path) {
    QFile file;
    QString why;
    if (zlb::openRegularFile(file, path, &why) != zlb::OpenOutcome::Opened)
        return std::nullopt;
    if (file.size() > decoders::kMaxPictureFileBytes)
        return std::nullopt;
    QByteArray bytes = file.read(file.size());
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// A kind the screensaver has no decoder for (a WebP, say), by its content.
QImage decodeOtherKind(const QByteArray& bytes, const QByteArray& format) {
    decoders::limitDecoderAllocations();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(true);
    return reader.read();
}

QByteArray formatByContent(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer);
}

QImage scaledToFit(const QImage& image, const QSize& box) {
    if (fitsInside(image.size(), box))
        return image;
    const QSize target = image.size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

TFittedPicture write(const QImage& image, TFitFormat format, const QString& outputStem) {
    TFittedPicture result;
    result.Format = format;
    const bool jpeg = format == TFitFormat::Jpeg;
    result.FileName = outputStem + (jpeg ? QStringLiteral(".jpg") : QStringLiteral(".png"));
    QImageWriter writer(result.FileName, jpeg ? "jpeg" : "png");
    if (jpeg) {
        writer.setQuality(kJpegQuality);
        writer.setOptimizedWrite(true);
    }
    // JPEG has no transparency; a picture chosen for it has none in use.
    const QImage pixels = jpeg ? image.convertToFormat(QImage::Format_RGB32) : image;
    if (!writer.write(pixels)) {
        result.Outcome = TFitOutcome::WriteFailed;
        result.Error = QStringLiteral("%1: %2").arg(result.FileName, writer.errorString());
        QFile::remove(result.FileName);
        return result;
    }
    result.Outcome = TFitOutcome::Fitted;
    return result;
}

} // namespace

TFittedPicture fitPicture(const QString& path, const QSize& box, const QString& outputStem) {
    if (!box.isValid() || box.isEmpty())
        return outcome(TFitOutcome::AlreadyFits);
    const std::optional<QByteArray> bytes = readPictureFile(path);
    if (!bytes)
        return outcome(TFitOutcome::NotDecoded);

    // The screensaver's own decoder for the extension when it has one, so
    // that what is fitted is what it would show; else whatever Qt knows.
    const QByteArray ownFormat = decoders::formatForKind(decoders::pictureKindOf(path));
    const QByteArray format = ownFormat.isEmpty() ? formatByContent(*bytes) : ownFormat;
    if (format.isEmpty())
        return outcome(TFitOutcome::NotDecoded);
    const QSize size = decoders::shownSize(*bytes, format);
    if (size.isValid() && fitsInside(size, box))
        return outcome(TFitOutcome::AlreadyFits);

    // A JPEG is decoded at a reduced size straight away, which saves most
    // of the time and memory of a camera's picture; other kinds are looked
    // at whole first to choose the copy's format.
    const bool lossy = format == "jpeg";
    QImage image = ownFormat.isEmpty()
                       ? decodeOtherKind(*bytes, format)
                       : decoders::decodePicture(*bytes, path, lossy ? box : QSize());
    if (image.isNull())
        return outcome(TFitOutcome::NotDecoded);
    if (!size.isValid() && fitsInside(image.size(), box))
        return outcome(TFitOutcome::AlreadyFits);
    const TFitFormat fitFormat = chooseFitFormat(image, lossy);
    image = scaledToFit(image, box);
    return write(image, fitFormat, outputStem);
}

} // namespace parvell::fitting
