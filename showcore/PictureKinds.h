#pragma once

#include "showcore/EnginePlatform.h"

#include <string_view>

namespace parvell::show {

// What a file name says a picture is. Both engines, the viewer and the
// fitting step choose a picture's decoder by its name, and this is the one
// list they choose from.
enum class PictureKind {
    None, // the name names no picture kind
    Jpeg,
    Png,
    Gif,
    Bmp, // also device-independent bitmaps (".dib")
    Icon,
    Targa,
    Pcx,
    Wbmp,
    Tiff,
    Metafile, // Windows metafiles, plain and enhanced
};

// The kind the extension of fileName's name part names: the name part is
// what follows the last '/' or '\\', its extension runs from its last '.'
// to the end, and only A to Z are folded, as everywhere else names are
// compared. None when there is no extension or it names no kind.
PictureKind pictureKindForName(std::string_view fileName);

// Whether the engine of `platform` decodes pictures of `kind` when their
// name says so.
bool engineShows(PictureKind kind, EnginePlatform platform);

} // namespace parvell::show
