#include "showcore/PictureKinds.h"

namespace parvell::show {

namespace {

struct KindOfExtension {
    std::string_view extension; // lower case, dot included
    PictureKind kind;
};

constexpr KindOfExtension kExtensions[] = {
    {".jpg", PictureKind::Jpeg},     {".jpeg", PictureKind::Jpeg}, {".jpe", PictureKind::Jpeg},
    {".jfif", PictureKind::Jpeg},    {".png", PictureKind::Png},   {".gif", PictureKind::Gif},
    {".bmp", PictureKind::Bmp},      {".dib", PictureKind::Bmp},   {".ico", PictureKind::Icon},
    {".tga", PictureKind::Targa},    {".pcx", PictureKind::Pcx},   {".wbmp", PictureKind::Wbmp},
    {".tif", PictureKind::Tiff},     {".tiff", PictureKind::Tiff}, {".wmf", PictureKind::Metafile},
    {".emf", PictureKind::Metafile},
};

// Only A to Z are folded: file names are bytes, and a letter of another
// alphabet is left alone, as the archive leaves it when it compares names.
bool sameExtension(std::string_view extension, std::string_view lowerCase) {
    if (extension.size() != lowerCase.size())
        return false;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        char c = extension[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lowerCase[i])
            return false;
    }
    return true;
}

} // namespace

PictureKind pictureKindForName(std::string_view fileName) {
    // A name may come from either platform, so either separator ends a folder.
    const std::size_t slash = fileName.find_last_of("/\\");
    if (slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return PictureKind::None;
    const std::string_view extension = fileName.substr(dot);
    for (const KindOfExtension& k : kExtensions)
        if (sameExtension(extension, k.extension))
            return k.kind;
    return PictureKind::None;
}

bool engineShows(PictureKind kind, EnginePlatform platform) {
    switch (kind) {
    case PictureKind::Jpeg:
    case PictureKind::Png:
    case PictureKind::Gif:
    case PictureKind::Bmp:
    case PictureKind::Icon:
        // Qt's own readers on Linux, WIC on Windows.
        return true;
    case PictureKind::Targa:
    case PictureKind::Pcx:
        // The core's own decoders, on both.
        return true;
    case PictureKind::Wbmp:
        // Qt's WBMP reader on Linux, the core's decoder on Windows.
        return true;
    case PictureKind::Tiff:
        // Qt's TIFF reader on Linux (an image-format plugin the package
        // depends on), WIC on Windows.
        return true;
    case PictureKind::Metafile:
        // GDI+ draws them on Windows. The Linux engine has no metafile
        // renderer, and Qt no reader for them.
        return platform == EnginePlatform::Windows;
    case PictureKind::None:
        // No decoder is chosen for a name that names no kind. (The Windows
        // engine still lets WIC look at the bytes of any entry it could not
        // decode, but that is a guess from content, not a choice by name.)
        return false;
    }
    return false;
}

} // namespace parvell::show
