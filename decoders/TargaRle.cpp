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

} // namespace

QByteArray targaAsTrueColour(const QByteArray& bytes, qint64 maxPixelBytes, QString* error) {
    if (bytes.size() < kHeaderSize)
        return fail(error, QStringLiteral("the Targa header is cut short"));
    const int type = quint8(bytes[2]);
    const int kind = type & ~kRunLength;
    if (type == kTrueColour || (kind != kColourMapped && kind != kTrueColour && kind != kGreyscale))
        return bytes; // Qt's reader decides; it names what it does not know
    const bool runLength = type & kRunLength;

    const int idLength = quint8(bytes[0]);
    const bool hasMap = bytes[1] != 0;
    const int mapFirst = le16(bytes, 3);
    const int mapLength = le16(bytes, 5);
    const int mapBits = quint8(bytes[7]);
    const int width = le16(bytes, 12);
    const int height = le16(bytes, 14);
    const int depth = quint8(bytes[16]);
    const int descriptor = quint8(bytes[17]);

    const int pixelBytes = (depth + 7) / 8;
    if (width == 0 || height == 0)
        return fail(error, QStringLiteral("the Targa picture has no pixels"));
    if (kind == kGreyscale && depth != 8)
        return fail(error,
                    QStringLiteral("%1-bit greyscale Targa pictures are not supported").arg(depth));
    if (kind == kColourMapped &&
        (!hasMap || depth != 8 || mapLength == 0 ||
         (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)))
        return fail(error, QStringLiteral("the Targa colour map is not one that can be read"));
    if (kind == kTrueColour && depth != 15 && depth != 16 && depth != 24 && depth != 32)
        return fail(error, QStringLiteral("%1-bit Targa pictures are not supported").arg(depth));

    const int mapEntryBytes = hasMap ? (mapBits + 7) / 8 : 0;
    const qint64 mapAt = kHeaderSize + idLength;
    const qint64 dataAt = mapAt + qint64(mapLength) * mapEntryBytes;
    if (dataAt > bytes.size())
        return fail(error, QStringLiteral("the Targa file ends inside its header"));

    // The pixels as they come in the file, and as Qt is to get them.
    const qint64 pixels = qint64(width) * height;
    const int outPixelBytes = kind == kColourMapped ? mapEntryBytes
                              : kind == kGreyscale  ? 3
                                                    : pixelBytes;
    if (pixels * std::max(pixelBytes, outPixelBytes) > maxPixelBytes)
        return fail(error, QStringLiteral("at %1 x %2 pixels the Targa picture is too large")
                               .arg(width)
                               .arg(height));

    QByteArray raw;
    const qint64 rawSize = pixels * pixelBytes;
    if (runLength) {
        if (!expandRuns(bytes.constData() + dataAt, bytes.size() - dataAt, pixelBytes, rawSize,
                        &raw))
            return fail(error, QStringLiteral("the Targa run-length data ends early"));
    } else {
        if (bytes.size() - dataAt < rawSize)
            return fail(error, QStringLiteral("the Targa pixel data ends early"));
        raw = bytes.mid(dataAt, rawSize);
    }

    QByteArray header = bytes.left(kHeaderSize);
    header[1] = 0; // no colour map
    header[2] = char(kTrueColour);
    std::memset(header.data() + 3, 0, 5);
    header[16] = char(kind == kColourMapped ? (mapBits == 15 ? 16 : mapBits)
                      : kind == kGreyscale  ? 24
                                            : depth);
    // Only a 32-bit map carries alpha; greyscale has none.
    const int alphaBits = kind == kColourMapped && mapBits == 32 ? 8
                          : kind == kGreyscale                   ? 0
                                                                 : descriptor & 0x0f;
    header[17] = char((descriptor & 0x30) | alphaBits);
    header[0] = 0; // the identification text is of no use to the reader

    QByteArray out;
    if (kind == kTrueColour) {
        out = header + raw;
    } else {
        out.resize(kHeaderSize + pixels * outPixelBytes);
        std::memcpy(out.data(), header.constData(), kHeaderSize);
        char* dst = out.data() + kHeaderSize;
        const uchar* src = reinterpret_cast<const uchar*>(raw.constData());
        const char* map = bytes.constData() + mapAt;
        for (qint64 i = 0; i < pixels; ++i, dst += outPixelBytes) {
            if (kind == kGreyscale) {
                dst[0] = dst[1] = dst[2] = char(src[i]);
                continue;
            }
            const int index = int(src[i]) - mapFirst;
            if (index < 0 || index >= mapLength)
                return fail(error, QStringLiteral("a Targa pixel names a colour the map lacks"));
            std::memcpy(dst, map + qint64(index) * mapEntryBytes, size_t(mapEntryBytes));
        }
    }
    return out;
}

} // namespace parvell::decoders
