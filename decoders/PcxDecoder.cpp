/*
 * Turns the bytes of a PCX file into a QImage. decodePcx checks the header, derives a Layout from
 * the bit depth and plane count, finds where the pixel data stops, allocates the picture and tests
 * whether the data could fill it. After that, LineReader expands one scan line with all its planes
 * into a buffer, and unpackLine turns that buffer into an image row. The palette and unpacking
 * helpers index the bytes without bounds checks of their own, so they depend on the header and
 * data-end checks having passed. A failure leaves its reason in the caller's error string, when
 * there is one.
 */
#include "decoders/PcxDecoder.h"

#include <QCoreApplication>
#include <QImageIOHandler>

#include <algorithm>
#include <cstdint>

namespace parvell::decoders {

namespace {

constexpr int kPaletteMarkerSize = 1 + 768; // 0x0C then 256 RGB triples

// Low byte first: 0x80 0x02 gives 128 + 2 * 256 = 640. The quint8 casts stop bytes above 0x7F from
// being sign-extended; the caller makes sure that at + 1 is inside the array.
quint16 le16(const QByteArray& b, int at) {
    return quint16(quint8(b[at])) | quint16(quint8(b[at + 1])) << 8;
}

struct Header {
    int version = 0;
    int encoding = 0;
    int bitsPerPixel = 0;
    int width = 0;
    int height = 0;
    int planes = 0;
    int bytesPerLine = 0;
};

enum class Layout { Unsupported, Mono, Planar, Packed, Palette256, TrueColor };

// Sixteen colours can come two ways: 4 bits in 1 plane is Packed, 1 bit in 4 planes is Planar.
// Whatever matches nothing is refused by readHeader, so the code after it can count on 1 to 4
// planes.
Layout layoutOf(const Header& h) {
    if (h.bitsPerPixel == 1 && h.planes == 1)
        return Layout::Mono;
    if (h.bitsPerPixel == 1 && h.planes >= 2 && h.planes <= 4)
        return Layout::Planar;
    if ((h.bitsPerPixel == 2 || h.bitsPerPixel == 4) && h.planes == 1)
        return Layout::Packed;
    if (h.bitsPerPixel == 8 && h.planes == 1)
        return Layout::Palette256;
    if (h.bitsPerPixel == 8 && (h.planes == 3 || h.planes == 4))
        return Layout::TrueColor;
    return Layout::Unsupported;
}

// The result is false in every case, so a check can report and leave in one statement. A null
// error just drops the text, as pcxImageSize wants.
bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

// The length check must come first, since the fields are read at fixed offsets up to byte 67. On
// failure *h may be partly filled and must not be used.
bool readHeader(const QByteArray& bytes, Header* h, QString* error) {
    if (bytes.size() < kPcxHeaderSize)
        return fail(error, QStringLiteral("The file is too short for a PCX header"));
    if (!looksLikePcx(bytes))
        return fail(error, QStringLiteral("The file is not a PCX picture"));
    h->version = quint8(bytes[1]);
    h->encoding = quint8(bytes[2]);
    h->bitsPerPixel = quint8(bytes[3]);
    const int xMin = le16(bytes, 4), yMin = le16(bytes, 6);
    const int xMax = le16(bytes, 8), yMax = le16(bytes, 10);
    h->planes = quint8(bytes[65]);
    h->bytesPerLine = le16(bytes, 66);
    if (xMax < xMin || yMax < yMin)
        return fail(error, QStringLiteral("The PCX header gives a negative picture size"));
    // Both corners belong to the picture: xMin 0 and xMax 639 make 640 pixels. With 16-bit corners
    // a side lies between 1 and 65536.
    h->width = xMax - xMin + 1;
    h->height = yMax - yMin + 1;
    if (layoutOf(*h) == Layout::Unsupported)
        return fail(error, QStringLiteral("PCX pictures with %1 bits per pixel in %2 planes "
                                          "are not supported")
                               .arg(h->bitsPerPixel)
                               .arg(h->planes));
    // A line must hold every pixel of one plane; encoders pad it to an even
    // length, so more is fine, less would make us read the next plane.
    const qint64 bitsNeeded = qint64(h->width) * h->bitsPerPixel;
    // Ten 1-bit pixels need 10 bits, so 1 byte per line is refused and 2 are accepted.
    if (qint64(h->bytesPerLine) * 8 < bitsNeeded)
        return fail(error, QStringLiteral("The PCX header gives %1 bytes per line, too few for "
                                          "%2 pixels")
                               .arg(h->bytesPerLine)
                               .arg(h->width));
    return true;
}

// Hands out the decoded pixel data one line (all planes) at a time. Runs may
// cross line ends, as many encoders let them.
class LineReader {
public:
    // Only a pointer into the array is kept, so the array must outlive the reader and stay
    // unchanged.
    LineReader(const QByteArray& bytes, qsizetype dataEnd, bool rle)
        : m_src(reinterpret_cast<const quint8*>(bytes.constData())), m_end(dataEnd), m_rle(rle) {}

    // Fills exactly `length` bytes or fails. What is left of a run stays in m_runValue and
    // m_runLeft: a run of 8 with 5 bytes to go in this line writes 5 here and 3 at the start of
    // the next call.
    bool next(quint8* line, qsizetype length, QString* error) {
        qsizetype done = 0;
        while (done < length) {
            if (m_runLeft == 0) {
                if (m_at >= m_end)
                    return fail(error, QStringLiteral("The PCX file is truncated"));
                m_runValue = m_src[m_at++];
                // A raw byte, or a run-length byte below 0xC0, stands for itself once.
                m_runLeft = 1;
                if (m_rle && (m_runValue & 0xC0) == 0xC0) {
                    // The low six bits are the count: 0xC5 0x07 yields five bytes of 7. A count of
                    // 0 writes nothing, but m_at has moved past both bytes, so the loop still
                    // comes to an end.
                    m_runLeft = m_runValue & 0x3F;
                    if (m_at >= m_end)
                        return fail(error, QStringLiteral("The PCX file is truncated"));
                    m_runValue = m_src[m_at++];
                }
            }
            // Capping the count at the rest of the line keeps a long run from writing past the
            // buffer.
            const qsizetype count = std::min<qsizetype>(m_runLeft, length - done);
            std::fill(line + done, line + done + count, m_runValue);
            done += count;
            m_runLeft -= int(count);
        }
        return true;
    }

private:
    const quint8* m_src;
    qsizetype m_end;
    bool m_rle;
    qsizetype m_at = kPcxHeaderSize;
    quint8 m_runValue = 0;
    int m_runLeft = 0;
};

// `colours` must be at most 16: the standard table has no more, and the header's entries for 16
// take bytes 16 to 63, inside the 128 that readHeader has checked for.
void setHeaderPalette(const QByteArray& bytes, int version, int colours, QImage* image) {
    QList<QRgb> table(colours);
    if (version == 3) {
        // Version 3 files carry no palette and mean the standard 16 colours.
        static const QRgb standard[16] = {
            qRgb(0, 0, 0),     qRgb(0, 0, 170),    qRgb(0, 170, 0),    qRgb(0, 170, 170),
            qRgb(170, 0, 0),   qRgb(170, 0, 170),  qRgb(170, 85, 0),   qRgb(170, 170, 170),
            qRgb(85, 85, 85),  qRgb(85, 85, 255),  qRgb(85, 255, 85),  qRgb(85, 255, 255),
            qRgb(255, 85, 85), qRgb(255, 85, 255), qRgb(255, 255, 85), qRgb(255, 255, 255)};
        std::copy(standard, standard + colours, table.begin());
        image->setColorTable(table);
        return;
    }
    for (int i = 0; i < colours; ++i) {
        const int at = 16 + 3 * i;
        table[i] = qRgb(quint8(bytes[at]), quint8(bytes[at + 1]), quint8(bytes[at + 2]));
    }
    image->setColorTable(table);
}

} // namespace

// Four bytes are required although only three are compared.
bool looksLikePcx(const QByteArray& head) {
    if (head.size() < 4 || quint8(head[0]) != 0x0A)
        return false;
    const int version = quint8(head[1]);
    const int encoding = quint8(head[2]);
    return (version == 0 || version == 2 || version == 3 || version == 4 || version == 5) &&
           (encoding == 0 || encoding == 1);
}

// The first kPcxHeaderSize bytes are enough, as readHeader looks no further.
QSize pcxImageSize(const QByteArray& bytes) {
    Header h;
    if (!readHeader(bytes, &h, nullptr))
        return {};
    return {h.width, h.height};
}

namespace {

// Where the run-length data ends: at the end of the file, or before the
// 256-colour palette, which sits in the last 769 bytes after a marker.
bool findDataEnd(const QByteArray& bytes, Layout layout, qsizetype* dataEnd, QString* error) {
    *dataEnd = bytes.size();
    if (layout != Layout::Palette256)
        return true;
    // The size test guards the index after it and keeps the palette from overlapping the header:
    // such a file has at least 128 + 769 = 897 bytes.
    if (bytes.size() < kPcxHeaderSize + kPaletteMarkerSize ||
        quint8(bytes[bytes.size() - kPaletteMarkerSize]) != 0x0C)
        return fail(error, QStringLiteral("The PCX file has no 256-colour palette"));
    *dataEnd = bytes.size() - kPaletteMarkerSize;
    return true;
}

// Every palette layout gets one byte per pixel, even 1-bit pictures, so the unpackers can write
// plain indexes. allocateImage applies QImageReader's allocation limit, which stops a small file
// from claiming a huge picture.
bool allocatePicture(const Header& h, Layout layout, QImage* image, QString* error) {
    QImage::Format format = QImage::Format_Indexed8;
    if (layout == Layout::TrueColor)
        format = h.planes == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (QImageIOHandler::allocateImage(QSize(h.width, h.height), format, image))
        return true;
    return fail(error, QStringLiteral("The PCX picture of %1 x %2 pixels is too large")
                           .arg(h.width)
                           .arg(h.height));
}

// Even the best run-length data needs one byte for every 63 it yields; a
// file that cannot possibly hold the picture is refused before decoding.
bool canHoldPicture(const Header& h, qsizetype dataEnd, QString* error) {
    // The product needs 64 bits: 65536 lines of 4 planes with 65535 bytes each exceed an int. For
    // 640 x 480 in one 8-bit plane the total is 307200, so run-length data under 4877 bytes is
    // refused. This is only a lower bound; data that runs out later is caught by LineReader::next.
    const qint64 total = qint64(h.height) * h.planes * h.bytesPerLine;
    const qint64 available = dataEnd - kPcxHeaderSize;
    if (h.encoding == 0 ? available < total : available * 63 < total)
        return fail(error, QStringLiteral("The PCX file is truncated"));
    return true;
}

void setColorTable(const QByteArray& bytes, const Header& h, Layout layout, QImage* image) {
    switch (layout) {
    case Layout::Mono:
        // The header's palette is not consulted here: a 0 bit is black and a 1 bit is white.
        image->setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        break;
    case Layout::Planar:
        // Three planes, for example, give 1 << 3 = 8 colours.
        setHeaderPalette(bytes, h.version, 1 << h.planes, image);
        break;
    case Layout::Packed:
        setHeaderPalette(bytes, h.version, 1 << h.bitsPerPixel, image);
        break;
    case Layout::Palette256: {
        QList<QRgb> table(256);
        // findDataEnd has already made sure that these 768 bytes and their marker are there.
        const qsizetype at = bytes.size() - 768;
        for (int i = 0; i < 256; ++i)
            table[i] = qRgb(quint8(bytes[at + 3 * i]), quint8(bytes[at + 3 * i + 1]),
                            quint8(bytes[at + 3 * i + 2]));
        image->setColorTable(table);
        break;
    }
    case Layout::TrueColor:
    case Layout::Unsupported:
        break;
    }
}

// One bit of each plane makes up a pixel's colour index.
void unpackPlanes(const quint8* line, const Header& h, uchar* row) {
    for (int x = 0; x < h.width; ++x) {
        int index = 0;
        for (int p = 0; p < h.planes; ++p) {
            // The planes of a line follow each other, bytesPerLine apart, with the leftmost pixel
            // in the top bit. Pixel 10 is bit 5 of byte 1 in its plane; set in planes 0 and 2
            // only, it gives index 1 + 4 = 5. Mono is the case of a single plane.
            const quint8 byte = line[p * h.bytesPerLine + x / 8];
            index |= ((byte >> (7 - x % 8)) & 1) << p;
        }
        row[x] = uchar(index);
    }
}

// Several pixels to a byte, the leftmost in the high bits.
void unpackPacked(const quint8* line, const Header& h, uchar* row) {
    const int bpp = h.bitsPerPixel;
    const int perByte = 8 / bpp;
    const int mask = (1 << bpp) - 1;
    for (int x = 0; x < h.width; ++x) {
        // With 2 bits per pixel, pixel 5 is the second in byte 1: the shift is 8 - 2 * 2 = 4,
        // which picks bits 5 and 4.
        const int shift = 8 - bpp * (x % perByte + 1);
        row[x] = uchar((line[x / perByte] >> shift) & mask);
    }
}

// A plane each for red, green, blue and, when there are four, alpha.
void unpackTrueColor(const quint8* line, const Header& h, uchar* row) {
    // This needs a row of 32-bit pixels, which allocatePicture chose for TrueColor. Without an
    // alpha plane the top byte is set to 255, as Format_RGB32 expects.
    auto* out = reinterpret_cast<QRgb*>(row);
    const quint8* r = line;
    const quint8* g = line + h.bytesPerLine;
    const quint8* b = line + 2 * h.bytesPerLine;
    const quint8* a = h.planes == 4 ? line + 3 * h.bytesPerLine : nullptr;
    for (int x = 0; x < h.width; ++x)
        out[x] = qRgba(r[x], g[x], b[x], a ? a[x] : 255);
}

// Only h.width pixels are taken from each plane, so the padding at the end of its line is dropped.
void unpackLine(const quint8* line, const Header& h, Layout layout, uchar* row) {
    switch (layout) {
    case Layout::Mono:
    case Layout::Planar:
        unpackPlanes(line, h, row);
        break;
    case Layout::Packed:
        unpackPacked(line, h, row);
        break;
    case Layout::Palette256:
        std::copy(line, line + h.width, row);
        break;
    case Layout::TrueColor:
        unpackTrueColor(line, h, row);
        break;
    case Layout::Unsupported:
        break;
    }
}

} // namespace

QImage decodePcx(const QByteArray& bytes, QString* error) {
    Header h;
    if (!readHeader(bytes, &h, error))
        return {};
    const Layout layout = layoutOf(h);
    qsizetype dataEnd = 0;
    QImage image;
    // The order matters: canHoldPicture needs the dataEnd that findDataEnd sets, and the first
    // failure ends the chain with its own message.
    if (!findDataEnd(bytes, layout, &dataEnd, error) ||
        !allocatePicture(h, layout, &image, error) || !canHoldPicture(h, dataEnd, error))
        return {};
    setColorTable(bytes, h, layout, &image);

    const qsizetype lineStride = qsizetype(h.planes) * h.bytesPerLine;
    LineReader reader(bytes, dataEnd, h.encoding == 1);
    // It can start uninitialized because next() either fills the whole line or makes the decoding
    // stop.
    QByteArray lineBuffer(lineStride, Qt::Uninitialized);
    auto* line = reinterpret_cast<quint8*>(lineBuffer.data());
    for (int y = 0; y < h.height; ++y) {
        // Data that ends early discards the rows already decoded; no partial picture is returned.
        if (!reader.next(line, lineStride, error))
            return {};
        unpackLine(line, h, layout, image.scanLine(y));
    }
    return image;
}

} // namespace parvell::decoders
