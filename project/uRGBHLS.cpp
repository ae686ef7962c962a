#include "project/uRGBHLS.h"

#include "showcore/ShowOptions.h"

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

// Both engines merge and show colours through the core, so there is one
// rule for what a stored colour means.
qint32 MergeColor(const TColorParts& parts) {
    return parvell::show::mergeColor(parts.R, parts.G, parts.B);
}

quint32 ColorToRgb(qint32 color) {
    return parvell::show::colorToArgb(color);
}
