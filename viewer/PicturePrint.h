#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <stdexcept>

class QPainter;
class QPrinter;

namespace parvell::printing {

class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a picture lands on the page, in printer pixels from the top-left of
// the printable area: each side grows by the whole number of printer dots
// per screen pixel (at least one), and a result larger than the printable
// area is scaled down to fit, keeping its shape.
QRect printTargetRect(const QSize& picture, int printerDpiX, int printerDpiY, int screenDpiX,
                      int screenDpiY, const QSize& printable);

// Prints one page with the picture on it. A null picture prints an empty
// page. The job is ended whatever happens; a job that cannot start throws.
void printPicture(QPrinter& printer, const QImage& picture, int screenDpiX, int screenDpiY);

} // namespace parvell::printing
