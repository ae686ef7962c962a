/*
 * Decodes pictures from memory or from a file, optionally shrunk to fit a box. The file name alone
 * picks the kind of picture, and the kind picks the decoder: PCX and Targa go to the engine core's
 * decoders, the rest to QImageReader. decodePictureFile adds the checks on the file and its size,
 * then hands the bytes to decodePicture. Failures give a null image and a message that names the
 * file.
 */
#include "decoders/PictureDecoder.h"

#include "archive/ArchiveFormat.h"

#include "decoders/PcxDecoderQt.h"
#include "decoders/TargaDecoderQt.h"
#include "project/uFileUtils.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtPlugin>

// Our PCX handler is linked in statically; importing it here makes every
// program that decodes pictures through this file know the format.
Q_IMPORT_PLUGIN(ParvellPcxPlugin)

namespace parvell::decoders {

namespace {

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// An invalid or empty box means no limit, and a picture is never enlarged. 4000 x 3000 in a box of
// 1920 x 1080 becomes 1440 x 1080, as the height is the tighter side.
QImage shrinkToFit(QImage image, const QSize& fitInside) {
    if (image.isNull() || !fitInside.isValid() || fitInside.isEmpty())
        return image;
    if (image.width() <= fitInside.width() && image.height() <= fitInside.height())
        return image;
    return image.scaled(fitInside, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// The limit holds for the whole process. The static initializer runs once, even when several
// threads arrive together, so later calls cost next to nothing.
void limitDecoderAllocations() {
    static const bool done = [] {
        QImageReader::setAllocationLimit(kMaxDecodedMiB);
        return true;
    }();
    Q_UNUSED(done);
}

// The dot is part of the result: "Photo.JPG" gives ".jpg", and a name that ends in a dot gives
// ".".
QString lowerExtension(const QString& path) {
    const QString name = ExtractFileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    // Only A to Z are folded, so that a name's other letters are left alone.
    QString ext = name.mid(dot);
    for (QChar& c : ext)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return ext;
}

show::PictureKind pictureKindOf(const QString& fileName) {
    const QByteArray name = QFile::encodeName(fileName);
    // The view borrows the bytes of `name`, which therefore has to be a local that lives through
    // the call.
    return show::pictureKindForName(std::string_view(name.constData(), size_t(name.size())));
}

// An empty result means that there is no decoder, and decodePicture turns it into an error. Kinds
// that the Linux engine does not show are ruled out before the switch.
QByteArray formatForKind(show::PictureKind kind) {
    if (!show::engineShows(kind, show::EnginePlatform::Linux))
        return {};
    switch (kind) {
    case show::PictureKind::Jpeg:
        return "jpeg";
    case show::PictureKind::Png:
        return "png";
    case show::PictureKind::Gif:
        return "gif";
    case show::PictureKind::Bmp:
        return "bmp";
    case show::PictureKind::Icon:
        return "ico";
    case show::PictureKind::Targa:
        return "tga";
    case show::PictureKind::Pcx:
        return "pcx";
    case show::PictureKind::Wbmp:
        return "wbmp";
    case show::PictureKind::Tiff:
        return "tiff";
    case show::PictureKind::Metafile:
    case show::PictureKind::None:
        break;
    }
    return {};
}

QImage decodePicture(const QByteArray& bytes, const QString& fileName, const QSize& fitInside,
                     QString* error) {
    limitDecoderAllocations();
    const show::PictureKind kind = pictureKindOf(fileName);
    const QByteArray format = formatForKind(kind);
    const QString name = ExtractFileName(fileName);
    if (format.isEmpty()) {
        const QString ext = lowerExtension(fileName);
        setError(error, ext.isEmpty()
                            ? QStringLiteral("%1: the file name has no extension, so no picture "
                                             "decoder can be chosen")
                                  .arg(name)
                            : QStringLiteral("%1: there is no picture decoder for \"%2\" files")
                                  .arg(name, ext));
        return {};
    }

    // Our own decoders, the engine core's: Qt's Targa reader knows only
    // uncompressed true colour and ignores a right-to-left origin.
    if (kind == show::PictureKind::Pcx || kind == show::PictureKind::Targa) {
        QString why;
        QImage image =
            kind == show::PictureKind::Pcx ? decodePcx(bytes, &why) : decodeTarga(bytes, &why);
        if (image.isNull())
            setError(error, QStringLiteral("%1: %2").arg(name, why));
        // These decoders take no target size, so the picture is decoded in full and shrunk
        // afterwards.
        return shrinkToFit(std::move(image), fitInside);
    }

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(true);
    if (fitInside.isValid() && !fitInside.isEmpty()) {
        // The size may be unknown before decoding; the picture is then read in full and left to
        // shrinkToFit below.
        const QSize natural = reader.size();
        if (natural.isValid()) {
            // The reader scales before it rotates, so a picture turned by a
            // quarter must fit the box turned the same way.
            QSize box = fitInside;
            // The flag is also part of the 270 degree turn, so both quarter turns are caught. For
            // 4000 x 3000 stored pixels and a box of 1920 x 1080, the box becomes 1080 x 1920, the
            // reader scales to 1080 x 810, and the turned result of 810 x 1080 fits.
            if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                box.transpose();
            if (natural.width() > box.width() || natural.height() > box.height())
                reader.setScaledSize(natural.scaled(box, Qt::KeepAspectRatio));
        }
    }
    QImage image = reader.read();
    if (image.isNull()) {
        setError(error, QStringLiteral("%1: %2").arg(name, reader.errorString()));
        return {};
    }
    // Changes nothing when the reader has already scaled the picture into the box.
    return shrinkToFit(std::move(image), fitInside);
}

QImage decodePictureFile(const QString& path, const QSize& fitInside, QString* error) {
    // Opened without blocking and checked on the open handle, so a pipe or
    // device put in a picture's place can neither hang nor flood us.
    QFile file;
    QString why;
    // `why` is used only for Failed; the outcomes under default get a fixed text instead.
    switch (zlb::openRegularFile(file, path, &why)) {
    case zlb::OpenOutcome::Opened:
        break;
    case zlb::OpenOutcome::Failed:
        setError(error, QStringLiteral("Cannot open %1: %2").arg(path, why));
        return {};
    default:
        setError(error, QStringLiteral("Cannot open %1: it is not a regular file").arg(path));
        return {};
    }
    const qint64 size = file.size();
    // Checked before reading, so an oversized file is refused without its bytes being loaded.
    if (size > kMaxPictureFileBytes) {
        setError(error, QStringLiteral("Cannot open %1: at %2 MiB it is larger than the %3 MiB a "
                                       "picture may have")
                            .arg(path)
                            .arg(size >> 20)
                            .arg(kMaxPictureFileBytes >> 20));
        return {};
    }
    // Asking for `size` bytes keeps the limit in force even if the file grows after the check.
    const QByteArray bytes = file.read(size);
    // read() returns what it got, possibly nothing, so a failure shows only in the file's error
    // state.
    if (file.error() != QFileDevice::NoError) {
        setError(error, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return {};
    }
    return decodePicture(bytes, path, fitInside, error);
}

// The size after the stored rotation is applied, found without decoding the picture: 4000 x 3000
// with a quarter turn gives 3000 x 4000. It is invalid when the reader cannot tell.
QSize shownSize(const QByteArray& bytes, const QByteArray& format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // reader.size() ignores the auto-transform setting, so width and height are swapped here by
    // hand.
    if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    return size;
}

} // namespace parvell::decoders
