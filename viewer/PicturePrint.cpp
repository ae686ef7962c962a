#include "viewer/PicturePrint.h"

#include <QPainter>
#include <QPrinter>

namespace parvell::printing {

QRect printTargetRect(const QSize& picture, int printerDpiX, int printerDpiY, int screenDpiX,
                      int screenDpiY, const QSize& printable) {
    // A printer coarser than the screen would give a factor of 0 and an
    // empty page; print it at one dot per pixel instead.
    const int factorX = screenDpiX > 0 ? std::max(1, printerDpiX / screenDpiX) : 1;
    const int factorY = screenDpiY > 0 ? std::max(1, printerDpiY / screenDpiY) : 1;
    QSize size(picture.width() * factorX, picture.height() * factorY);
    if (printable.isValid() && !printable.isEmpty() &&
        (size.width() > printable.width() || size.height() > printable.height()))
        size = size.scaled(printable, Qt::KeepAspectRatio);
    return QRect(QPoint(0, 0), size);
}

void printPicture(QPrinter& printer, const QImage& picture, int screenDpiX, int screenDpiY) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString where =
            printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        throw PrintError(QStringLiteral("Cannot start printing on %1").arg(where).toStdString());
    }
    // The painter ends the job when it goes out of scope, also if drawing
    // throws.
    if (picture.isNull())
        return;
    const QRect target =
        printTargetRect(picture.size(), printer.logicalDpiX(), printer.logicalDpiY(), screenDpiX,
                        screenDpiY, QSize(printer.width(), printer.height()));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, picture);
}

} // namespace parvell::printing
