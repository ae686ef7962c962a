#include "project/uRGBHLS.h"

TColorParts SplitColor(qint32 color) {
    TColorParts parts;
    if (color < 0) {
        parts.R = color;
        return parts;
    }
    parts.B = color / 65536;
    const qint32 rest = color % 65536;
    parts.G = rest / 256;
    parts.R = rest % 256;
    return parts;
}

qint32 MergeColor(const TColorParts& parts) {
    // Unsigned arithmetic gives the wrap-around without undefined behaviour.
    const quint32 value = quint32(parts.R) + 256u * quint32(parts.G) + 65536u * quint32(parts.B);
    return qint32(value);
}

quint32 ColorToRgb(qint32 color) {
    const quint32 v = quint32(color);
    const quint32 r = v & 0xFFu, g = (v >> 8) & 0xFFu, b = (v >> 16) & 0xFFu;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}
