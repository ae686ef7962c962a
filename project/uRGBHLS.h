#pragma once

#include <QtGlobal>

// A colour value keeps red in its lowest byte, green in the second and blue
// in the third. The project file stores both the value and its parts.
struct TColorParts {
    qint32 R = 0, G = 0, B = 0;
};

// Splits by repeated subtraction, as the stored files expect: for 0..16777215
// the three bytes; a negative value gives R = value and G = B = 0, and bits
// above the third byte end up in B.
TColorParts SplitColor(qint32 color);

// R + 256*G + 65536*B in 32-bit arithmetic that wraps; the parts are neither
// masked nor checked.
qint32 MergeColor(const TColorParts& parts);

// The colour as an opaque 0xFFRRGGBB value (the layout of QRgb), from the
// three low bytes; whatever lies above them is ignored.
quint32 ColorToRgb(qint32 color);
