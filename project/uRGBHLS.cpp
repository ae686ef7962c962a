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
