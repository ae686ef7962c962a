#include "decoders/TargaRle.h"

#include <cstring>

namespace parvell::decoders {

namespace {

constexpr int kHeaderSize = 18;

enum : int {
    kColourMapped = 1,
    kTrueColour = 2,
    kGreyscale = 3,
    kRunLength = 8, // added to the three above
};

int le16(const QByteArray& b, int at) {
    return quint8(b[at]) | (quint8(b[at + 1]) << 8);
}

QByteArray fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return {};
}

// Expands run-length packets into exactly `size` bytes of pixels of
// `pixelBytes` each. A packet that reaches past the picture is cut at its
// end, as pictures end where their size says; input that ends before the
// picture is full is damage.
bool expandRuns(const char* in, qint64 inSize, int pixelBytes, qint64 size, QByteArray* out) {
    out->resize(size);
    char* dst = out->data();
    qint64 filled = 0;
    qint64 at = 0;
    while (filled < size) {
        if (at >= inSize)
            return false;
        const quint8 head = quint8(in[at++]);
        const qint64 count = (head & 0x7f) + 1;
        const qint64 take = std::min(count * pixelBytes, size - filled);
        if (head & 0x80) {
            if (inSize - at < pixelBytes)
                return false;
            for (qint64 i = 0; i < take; i += pixelBytes)
                std::memcpy(dst + filled + i, in + at,
                            size_t(std::min<qint64>(pixelBytes, take - i)));
            at += pixelBytes;
        } else {
            if (inSize - at < count * pixelBytes)
                return false;
            std::memcpy(dst + filled, in + at, size_t(take));
            at += count * pixelBytes;
        }
        filled += take;
    }
    return true;
}

// What the 18-byte header says, and where the parts of the file lie.
struct TargaLayout {
    int type = 0, kind = 0;
    bool runLength = false, hasMap = false;
    int mapFirst = 0, mapLength = 0, mapBits = 0, mapEntryBytes = 0;
    int width = 0, height = 0, depth = 0, descriptor = 0;
    int pixelBytes = 0;    // as stored
    int outPixelBytes = 0; // as Qt is to get them
    qint64 mapAt = 0, dataAt = 0;
    qint64 pixels() const { return qint64(width) * height; }
};

TargaLayout readLayout(const QByteArray& bytes) {
    TargaLayout t;
    t.type = quint8(bytes[2]);
    t.kind = t.type & ~kRunLength;
    t.runLength = t.type & kRunLength;
    t.hasMap = bytes[1] != 0;
    t.mapFirst = le16(bytes, 3);
    t.mapLength = le16(bytes, 5);
    t.mapBits = quint8(bytes[7]);
    t.width = le16(bytes, 12);
    t.height = le16(bytes, 14);
    t.depth = quint8(bytes[16]);
    t.descriptor = quint8(bytes[17]);
    t.pixelBytes = (t.depth + 7) / 8;
    t.mapEntryBytes = t.hasMap ? (t.mapBits + 7) / 8 : 0;
    t.mapAt = kHeaderSize + quint8(bytes[0]);
    t.dataAt = t.mapAt + qint64(t.mapLength) * t.mapEntryBytes;
    t.outPixelBytes = t.kind == kColourMapped ? t.mapEntryBytes
                      : t.kind == kGreyscale  ? 3
                                              : t.pixelBytes;
    return t;
}

// Empty when the header describes a picture that can be converted.
QString layoutProblem(const TargaLayout& t, qint64 fileSize, qint64 maxPixelBytes) {
    if (t.width == 0 || t.height == 0)
        return QStringLiteral("the Targa picture has no pixels");
    if (t.kind == kGreyscale && t.depth != 8)
        return QStringLiteral("%1-bit greyscale Targa pictures are not supported").arg(t.depth);
    if (t.kind == kColourMapped &&
        (!t.hasMap || t.depth != 8 || t.mapLength == 0 ||
         (t.mapBits != 15 && t.mapBits != 16 && t.mapBits != 24 && t.mapBits != 32)))
        return QStringLiteral("the Targa colour map is not one that can be read");
    if (t.kind == kTrueColour && t.depth != 15 && t.depth != 16 && t.depth != 24 && t.depth != 32)
        return QStringLiteral("%1-bit Targa pictures are not supported").arg(t.depth);
    if (t.dataAt > fileSize)
        return QStringLiteral("the Targa file ends inside its header");
    if (t.pixels() * std::max(t.pixelBytes, t.outPixelBytes) > maxPixelBytes)
        return QStringLiteral("at %1 x %2 pixels the Targa picture is too large")
            .arg(t.width)
            .arg(t.height);
    return {};
}

// The pixels as stored, run-length packets expanded; empty with `problem`
// set when the data ends early.
QByteArray storedPixels(const QByteArray& bytes, const TargaLayout& t, QString* problem) {
    QByteArray raw;
    const qint64 rawSize = t.pixels() * t.pixelBytes;
    if (t.runLength) {
        if (!expandRuns(bytes.constData() + t.dataAt, bytes.size() - t.dataAt, t.pixelBytes,
                        rawSize, &raw))
            *problem = QStringLiteral("the Targa run-length data ends early");
    } else if (bytes.size() - t.dataAt < rawSize) {
        *problem = QStringLiteral("the Targa pixel data ends early");
    } else {
        raw = bytes.mid(t.dataAt, rawSize);
    }
    return raw;
}

// The header of an uncompressed true-colour picture of the same size.
QByteArray trueColourHeader(const QByteArray& bytes, const TargaLayout& t) {
    QByteArray header = bytes.left(kHeaderSize);
    header[0] = 0; // the identification text is of no use to the reader
    header[1] = 0; // no colour map
    header[2] = char(kTrueColour);
    std::memset(header.data() + 3, 0, 5);
    header[16] = char(t.kind == kColourMapped ? (t.mapBits == 15 ? 16 : t.mapBits)
                      : t.kind == kGreyscale  ? 24
                                              : t.depth);
    // Only a 32-bit map carries alpha; greyscale has none.
    const int alphaBits = t.kind == kColourMapped && t.mapBits == 32 ? 8
                          : t.kind == kGreyscale                     ? 0
                                                                     : t.descriptor & 0x0f;
    header[17] = char((t.descriptor & 0x30) | alphaBits);
    return header;
}

// Greyscale and colour-mapped pixels as true colour, after `header`.
QByteArray asTrueColour(const QByteArray& bytes, const TargaLayout& t, const QByteArray& header,
                        const QByteArray& raw, QString* problem) {
    QByteArray out(kHeaderSize + t.pixels() * t.outPixelBytes, Qt::Uninitialized);
    std::memcpy(out.data(), header.constData(), kHeaderSize);
    char* dst = out.data() + kHeaderSize;
    const uchar* src = reinterpret_cast<const uchar*>(raw.constData());
    const char* map = bytes.constData() + t.mapAt;
    for (qint64 i = 0; i < t.pixels(); ++i, dst += t.outPixelBytes) {
        if (t.kind == kGreyscale) {
            dst[0] = dst[1] = dst[2] = char(src[i]);
            continue;
        }
        const int index = int(src[i]) - t.mapFirst;
        if (index < 0 || index >= t.mapLength) {
            *problem = QStringLiteral("a Targa pixel names a colour the map lacks");
            return {};
        }
        std::memcpy(dst, map + qint64(index) * t.mapEntryBytes, size_t(t.mapEntryBytes));
    }
    return out;
}

} // namespace

QByteArray targaAsTrueColour(const QByteArray& bytes, qint64 maxPixelBytes, QString* error) {
    if (bytes.size() < kHeaderSize)
        return fail(error, QStringLiteral("the Targa header is cut short"));
    const TargaLayout t = readLayout(bytes);
    if (t.type == kTrueColour ||
        (t.kind != kColourMapped && t.kind != kTrueColour && t.kind != kGreyscale))
        return bytes; // Qt's reader decides; it names what it does not know
    QString problem = layoutProblem(t, bytes.size(), maxPixelBytes);
    if (!problem.isEmpty())
        return fail(error, problem);
    const QByteArray raw = storedPixels(bytes, t, &problem);
    if (!problem.isEmpty())
        return fail(error, problem);
    const QByteArray header = trueColourHeader(bytes, t);
    if (t.kind == kTrueColour)
        return header + raw;
    QByteArray out = asTrueColour(bytes, t, header, raw, &problem);
    return problem.isEmpty() ? out : fail(error, problem);
}

} // namespace parvell::decoders
