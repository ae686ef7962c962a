/*
 * Builds small EXIF blocks byte by byte and puts them into JPEG data for tests. The orientation
 * block is a fixed little-endian byte string with one value filled in, while the date block is
 * laid out first, with every offset computed, and then written through TiffWriter in either byte
 * order. Both end in withExifSegment, which wraps the block and inserts it.
 */
#include "support/ExifJpeg.h"

#include <QList>
#include <QtEndian>

namespace parvell::test {

namespace {

// `tiff` as an APP1 "Exif" segment right after the start marker.
QByteArray withExifSegment(QByteArray jpeg, const QByteArray& tiff) {
    // The explicit length keeps the two zero bytes, which would otherwise end the string early.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // A segment's length counts its own two bytes but not the marker. The 26-byte orientation
    // block gives 6 + 26 + 2 = 34, written high byte first whatever the TIFF byte order; the sum
    // must fit in 16 bits.
    const int length = payload.size() + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += payload;
    return jpeg.insert(2, segment);
}

class TiffWriter {
public:
    explicit TiffWriter(bool big) : m_big(big) {}
    void u16(QByteArray& out, quint32 v) const {
        char b[2];
        if (m_big)
            qToBigEndian(quint16(v), b);
        else
            qToLittleEndian(quint16(v), b);
        out.append(b, 2);
    }
    void u32(QByteArray& out, quint32 v) const {
        char b[4];
        if (m_big)
            qToBigEndian(v, b);
        else
            qToLittleEndian(v, b);
        out.append(b, 4);
    }
    // One directory of entries with values elsewhere (`valueAt` each), or a
    // LONG in place (ASCII texts longer than four bytes sit after it).
    struct Entry {
        quint16 tag, type;
        quint32 count, value;
    };
    // Writes 2 + 12 bytes per entry + 4, which must agree with directorySize in exifDateBlock, or
    // the offsets computed there point to the wrong place.
    void directory(QByteArray& out, const QList<Entry>& entries) const {
        u16(out, quint32(entries.size()));
        for (const Entry& e : entries) {
            u16(out, e.tag);
            u16(out, e.type);
            u32(out, e.count);
            u32(out, e.value);
        }
        u32(out, 0); // no next directory
    }

private:
    bool m_big;
};

} // namespace

QByteArray withExifOrientation(QByteArray jpeg, quint16 orientation) {
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\0", 2);                     // one entry
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);   // Orientation, SHORT, 1
    tiff += char(orientation) + QByteArray("\0\0\0", 3); // value, padded
    tiff += QByteArray(4, '\0');                         // no next IFD
    return withExifSegment(jpeg, tiff);
}

QByteArray exifDateBlock(const QByteArray& dateTimeOriginal, const QByteArray& dateTime,
                         bool bigEndian) {
    const TiffWriter w(bigEndian);
    constexpr quint16 kAscii = 2, kLong = 4;
    const auto directorySize = [](int entries) { return 2 + 12 * entries + 4; };
    // Layout: header, first directory, Exif directory, then the texts.
    const int ifd0Entries = int(!dateTime.isEmpty()) + int(!dateTimeOriginal.isEmpty());
    const quint32 ifd0 = 8;
    // Offsets count from the start of the TIFF header. With two 19-character dates the first
    // directory takes 30 bytes, so the Exif directory is at 38, the texts start at 56 and the
    // second text is at 76.
    const quint32 exif = ifd0 + quint32(directorySize(ifd0Entries));
    const quint32 texts = exif + (dateTimeOriginal.isEmpty() ? 0 : quint32(directorySize(1)));
    // The closing zero is part of each text and of its count, so 19 characters are stored as 20.
    const QByteArray dt = dateTime + '\0', dto = dateTimeOriginal + '\0';
    const quint32 dtAt = texts, dtoAt = texts + (dateTime.isEmpty() ? 0 : quint32(dt.size()));

    QByteArray tiff = bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    w.u32(tiff, ifd0);
    QList<TiffWriter::Entry> first;
    if (!dateTime.isEmpty())
        first.append({0x0132, kAscii, quint32(dt.size()), dtAt});
    if (!dateTimeOriginal.isEmpty())
        first.append({0x8769, kLong, 1, exif});
    w.directory(tiff, first);
    if (!dateTimeOriginal.isEmpty())
        w.directory(tiff, {{0x9003, kAscii, quint32(dto.size()), dtoAt}});
    // The texts must follow in the order that dtAt and dtoAt assume: dateTime first.
    if (!dateTime.isEmpty())
        tiff += dt;
    if (!dateTimeOriginal.isEmpty())
        tiff += dto;
    return tiff;
}

QByteArray withExifDates(QByteArray jpeg, const QByteArray& dateTimeOriginal,
                         const QByteArray& dateTime, bool bigEndian) {
    return withExifSegment(jpeg, exifDateBlock(dateTimeOriginal, dateTime, bigEndian));
}

} // namespace parvell::test
