/*
 * Turns a QImage into the bytes of a PCX file, so that the decoder can be tested against known
 * pixels. writePcx settles the bits per pixel and planes for the layout, fills the header, then
 * packs each row plane by plane and passes every plane line to encodeLine. The palette goes into
 * the header for 16 colours and behind the picture data for 256.
 */
#include "decoders/PcxWriter.h"

#include <QList>

namespace parvell::test {

namespace {

void put16(QByteArray& b, int at, int value) {
    b[at] = char(value & 0xFF);
    b[at + 1] = char((value >> 8) & 0xFF);
}

// Encodes one plane line; runs never cross the line's end.
void encodeLine(QByteArray& out, const QByteArray& line) {
    int i = 0;
    while (i < line.size()) {
        const char value = line[i];
        int run = 1;
        // The count has only the six low bits of the code byte, so 157 equal bytes become runs of
        // 63, 63 and 31.
        while (i + run < line.size() && line[i + run] == value && run < 63)
            ++run;
        // A byte with both top bits set would be read as a run code, so even a single C5 is
        // written as C1 C5.
        if (run > 1 || (quint8(value) & 0xC0) == 0xC0)
            out.append(char(0xC0 | run));
        out.append(value);
        i += run;
    }
}

} // namespace

QByteArray writePcx(const QImage& image, PcxKind kind) {
    const int w = image.width(), h = image.height();
    int bpp = 1, planes = 1;
    switch (kind) {
    case PcxKind::Mono:
        break;
    case PcxKind::Planar16:
        planes = 4;
        break;
    case PcxKind::Palette256:
        bpp = 8;
        break;
    case PcxKind::Rgb24:
        bpp = 8;
        planes = 3;
        break;
    }
    // Lines are padded to an even length: 157 pixels take 20 bytes at one bit each, but 158 at
    // eight.
    int bytesPerLine = (w * bpp + 7) / 8;
    bytesPerLine += bytesPerLine % 2;

    QByteArray out(128, '\0');
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = char(bpp);
    put16(out, 8, w - 1);
    put16(out, 10, h - 1);
    put16(out, 12, 72);
    put16(out, 14, 72);
    out[65] = char(planes);
    put16(out, 66, bytesPerLine);
    out[68] = 1;
    const QList<QRgb> table = image.colorTable();
    if (kind == PcxKind::Planar16)
        for (int i = 0; i < table.size() && i < 16; ++i) {
            out[16 + 3 * i] = char(qRed(table[i]));
            out[17 + 3 * i] = char(qGreen(table[i]));
            out[18 + 3 * i] = char(qBlue(table[i]));
        }

    for (int y = 0; y < h; ++y) {
        for (int p = 0; p < planes; ++p) {
            QByteArray line(bytesPerLine, '\0');
            for (int x = 0; x < w; ++x) {
                switch (kind) {
                case PcxKind::Mono:
                    if (qGray(image.pixel(x, y)) >= 128)
                        line[x / 8] = char(quint8(line[x / 8]) | (0x80 >> (x % 8)));
                    break;
                case PcxKind::Planar16:
                    // Plane p carries bit p of the index: colour 5 sets its bit in planes 0 and 2.
                    if ((image.pixelIndex(x, y) >> p) & 1)
                        line[x / 8] = char(quint8(line[x / 8]) | (0x80 >> (x % 8)));
                    break;
                case PcxKind::Palette256:
                    line[x] = char(image.pixelIndex(x, y));
                    break;
                case PcxKind::Rgb24: {
                    const QRgb c = image.pixel(x, y);
                    line[x] = char(p == 0 ? qRed(c) : p == 1 ? qGreen(c) : qBlue(c));
                    break;
                }
                }
            }
            encodeLine(out, line);
        }
    }
    // The palette is always 768 bytes after its marker; missing colours become black.
    if (kind == PcxKind::Palette256) {
        out.append(char(0x0C));
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
            out.append(char(qRed(c)));
            out.append(char(qGreen(c)));
            out.append(char(qBlue(c)));
        }
    }
    return out;
}

} // namespace parvell::test
