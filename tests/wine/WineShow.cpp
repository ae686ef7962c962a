/*
 * Makes test material in memory: screensavers built on the Windows engine, and pictures in formats
 * written out byte by byte. The PCX, Targa and metafile encoders append to a byte array through
 * put16(), which fixes the byte order whatever the host's is. They are minimal writers: each
 * produces a single variant of its format, apart from the row order of a Targa file. The JPEG
 * helper instead lets Qt encode and then adds an Exif orientation.
 */
#include "WineShow.h"

#include "WineSession.h"

#include "support/ExifJpeg.h"

#include <QBuffer>
#include <QPainter>

#include <initializer_list>

namespace parvell::test {

QString buildWindowsScreensaver(const QList<FixturePicture>& pictures,
                                const TProjectOptions& options, const QByteArray& moreOptions) {
    // One option per line; empty lines are dropped, so "A=1\nB=2\n" gives two entries and an empty
    // array gives none.
    const QStringList lines =
        QString::fromUtf8(moreOptions).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return buildTestScreensaver(pictures, &options, lines, windowsEngineFile());
}

QImage twoHalves(int width, int height, const QColor& top, const QColor& bottom) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(bottom);
    // The half is rounded down, so with an odd height the middle row belongs to the bottom: of 5
    // rows, 2 are top and 3 bottom. The temporary painter ends with this statement, before the
    // image is returned.
    QPainter(&image).fillRect(0, 0, width, height / 2, top);
    return image;
}

namespace {

// Low byte first: 0x1234 is written as 34 12. Bits above the lowest 16 are dropped, so larger
// values must be split by the caller.
void put16(QByteArray& out, int value) {
    out += char(value & 0xff);
    out += char((value >> 8) & 0xff);
}

} // namespace

QByteArray encodePcx(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    // PCX lines have an even length: a width of 5 gives 6 bytes, the last one left at zero.
    const int bytesPerLine = w + (w & 1);
    QByteArray out;
    out += char(10); // manufacturer
    out += char(5);  // version 3.0 and later
    out += char(1);  // run-length encoded
    out += char(8);  // bits per pixel and plane
    put16(out, 0);
    put16(out, 0);
    // The corners are inclusive, so the far one is the size less one.
    put16(out, w - 1);
    put16(out, h - 1);
    put16(out, 72);
    put16(out, 72);
    out += QByteArray(48, '\0'); // 16-colour palette, unused
    out += char(0);
    out += char(3); // planes: red, green, blue
    put16(out, bytesPerLine);
    put16(out, 1);
    // Fills the header up to its fixed 128 bytes, where the pixel data begins.
    out += QByteArray(58, '\0');
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int plane = 0; plane < 3; ++plane) {
            // Each plane of a row is packed on its own, so no run crosses from one plane or row
            // into the next.
            QByteArray line(bytesPerLine, '\0');
            for (int x = 0; x < w; ++x)
                line[x] = char(plane == 0   ? qRed(row[x])
                               : plane == 1 ? qGreen(row[x])
                                            : qBlue(row[x]));
            for (int i = 0; i < bytesPerLine;) {
                int run = 1;
                while (i + run < bytesPerLine && run < 63 && line[i + run] == line[i])
                    ++run;
                // A byte with its two top bits set is a count, whose six low bits hold at most 63.
                // Five bytes of FF become C5 FF. A lone C8 would itself be read as a count, so it
                // is written as C1 C8, while a lone 10 stays as it is.
                if (run > 1 || (uchar(line[i]) & 0xC0) == 0xC0)
                    out += char(0xC0 | run);
                out += line[i];
                i += run;
            }
        }
    }
    return out;
}

QByteArray encodeTga(const QImage& source, bool topFirst) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    QByteArray out;
    out += char(0);             // no image id
    out += char(0);             // no colour map
    out += char(2);             // true colour, uncompressed
    out += QByteArray(5, '\0'); // colour map: none
    put16(out, 0);              // x origin
    put16(out, 0);              // y origin
    put16(out, w);
    put16(out, h);
    out += char(24);
    out += char(topFirst ? 0x20 : 0x00); // rows from the top, or (usually) from the bottom
    for (int i = 0; i < h; ++i) {
        // Rows from the bottom: with 3 rows, y runs 2, 1, 0.
        const int y = topFirst ? i : h - 1 - i;
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Targa stores blue first, and its rows have no padding.
            out += char(qBlue(row[x]));
            out += char(qGreen(row[x]));
            out += char(qRed(row[x]));
        }
    }
    return out;
}

namespace {

// One metafile record: its size in 16-bit words, its function, its words.
QByteArray wmfRecord(quint16 function, std::initializer_list<int> params) {
    QByteArray r;
    // The size counts the whole record: two words for itself, one for the function, then the
    // parameters. A record with one parameter has size 4.
    const quint32 size = 3 + quint32(params.size());
    put16(r, int(size & 0xffff));
    put16(r, int(size >> 16));
    put16(r, function);
    for (int p : params)
        put16(r, p);
    return r;
}

} // namespace

QByteArray encodeWmf(int width, int height, const QColor& color) {
    // Red goes in the lowest byte: the colour (1, 2, 3) becomes 0x030201, written as the words
    // 0x0201 and 0x0003.
    const quint32 rgb =
        quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
    QByteArray records;
    records += wmfRecord(0x02FA, {5, 0, 0, 0, 0});                           // a null pen
    records += wmfRecord(0x02FC, {0, int(rgb & 0xffff), int(rgb >> 16), 0}); // a solid brush
    // Objects are numbered in the order they are created, so the pen is 0 and the brush is 1;
    // swapping the two records above would swap these numbers.
    records += wmfRecord(0x012D, {0});                                       // select the pen
    records += wmfRecord(0x012D, {1});                                       // and the brush
    records += wmfRecord(0x020B, {0, 0});                                    // window origin
    records += wmfRecord(0x020C, {height, width});                           // window extent
    // Parameters are stored last first: bottom, right, top, left. With a null pen, GDI draws a
    // rectangle one unit smaller each way, so the extra 1 makes the colour reach the last row and
    // column.
    records += wmfRecord(0x041B, {height + 1, width + 1, 0, 0});             // the rectangle
    records += wmfRecord(0x0000, {});                                        // the end
    QByteArray header;
    put16(header, 1); // in memory
    put16(header, 9); // header words
    put16(header, 0x0300);
    // The length is in words and includes this header: the records above take 43, which makes 52.
    const int words = 9 + records.size() / 2;
    put16(header, words & 0xffff);
    put16(header, words >> 16);
    put16(header, 2); // objects
    put16(header, 7); // largest record, in words
    put16(header, 0);
    put16(header, 0); // no parameters
    QByteArray placeable;
    // Together the two words are 0x9AC6CDD7, low word first, the key that marks a placeable
    // metafile.
    put16(placeable, 0xCDD7);
    put16(placeable, 0x9AC6);
    put16(placeable, 0);
    put16(placeable, 0);
    put16(placeable, 0);
    put16(placeable, width);
    put16(placeable, height);
    put16(placeable, 96); // units per inch
    put16(placeable, 0);
    put16(placeable, 0);
    // The checksum is the XOR of the ten words written so far, so it must be worked out before it
    // is appended. For 96 by 96 the two sizes cancel out and 0xCDD7, 0x9AC6 and 96 leave 0x5771.
    // The uchar casts keep bytes above 0x7F from being sign-extended.
    quint16 checksum = 0;
    for (int i = 0; i < placeable.size(); i += 2)
        checksum ^= quint16(uchar(placeable[i]) | uchar(placeable[i + 1]) << 8);
    put16(placeable, checksum);
    return placeable + header + records;
}

// The pixels are saved as given; only the Exif tag says how they are to be turned for display.
QByteArray jpegWithOrientation(const QImage& stored, int orientation) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    stored.save(&buffer, "JPEG", 95);
    return withExifOrientation(jpeg, quint16(orientation));
}

} // namespace parvell::test
