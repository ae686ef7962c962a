#include "showcore/PictureKinds.h"

#include <gtest/gtest.h>

using namespace parvell::show;

namespace {

TEST(PictureKinds, TheNamePartsLastExtensionNamesTheKind) {
    const struct {
        const char* name;
        PictureKind kind;
    } cases[] = {
        // Every extension, in any case of A to Z.
        {"photo.jpg", PictureKind::Jpeg},
        {"Photo.JPEG", PictureKind::Jpeg},
        {"scan.JPE", PictureKind::Jpeg},
        {"camera.jfif", PictureKind::Jpeg},
        {"plan.Png", PictureKind::Png},
        {"moving.GIF", PictureKind::Gif},
        {"paint.bmp", PictureKind::Bmp},
        {"old.DIB", PictureKind::Bmp},
        {"app.ico", PictureKind::Icon},
        {"render.tga", PictureKind::Targa},
        {"scan.PCX", PictureKind::Pcx},
        {"phone.wbmp", PictureKind::Wbmp},
        {"print.tif", PictureKind::Tiff},
        {"print.TIFF", PictureKind::Tiff},
        {"clip.wmf", PictureKind::Metafile},
        {"clip.Emf", PictureKind::Metafile},
        // Only the last extension counts.
        {"a.tga.png", PictureKind::Png},
        {"photo.jpg.gz", PictureKind::None},
        // No extension, or one of no kind.
        {"readme", PictureKind::None},
        {"", PictureKind::None},
        {"trailing.", PictureKind::None},
        {"a.jpgx", PictureKind::None},
        {"a.jp", PictureKind::None},
        {"a.jpg ", PictureKind::None},
        {"a.webp", PictureKind::None},
        // A name that is all extension is still one.
        {".png", PictureKind::Png},
        // Dots in folders say nothing about the file.
        {"/home/me/2024.07.holiday/beach.png", PictureKind::Png},
        {"dir.pcx/noextension", PictureKind::None},
        // Either platform's separator ends a folder.
        {"C:\\Pictures\\Cat.Tga", PictureKind::Targa},
        {"C:\\dir.jpg\\readme", PictureKind::None},
        {"mixed/dir.gif\\notes", PictureKind::None},
        {"mixed\\dir.txt/scan.jfif", PictureKind::Jpeg},
        // Letters beyond A to Z are not folded: "JPĞ" is no "jpg".
        {"a.JP\xC4\x9E", PictureKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictureKindForName(c.name), c.kind) << '"' << c.name << '"';
}

TEST(PictureKinds, WhichEngineShowsWhichKind) {
    const struct {
        PictureKind kind;
        const char* what;
        bool onLinux;
        bool onWindows;
    } cases[] = {
        {PictureKind::Jpeg, "Jpeg", true, true},   {PictureKind::Png, "Png", true, true},
        {PictureKind::Gif, "Gif", true, true},     {PictureKind::Bmp, "Bmp", true, true},
        {PictureKind::Icon, "Icon", true, true},   {PictureKind::Targa, "Targa", true, true},
        {PictureKind::Pcx, "Pcx", true, true},     {PictureKind::Wbmp, "Wbmp", true, true},
        {PictureKind::Tiff, "Tiff", true, true},   {PictureKind::Metafile, "Metafile", false, true},
        {PictureKind::None, "None", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engineShows(c.kind, EnginePlatform::Linux), c.onLinux) << c.what;
        EXPECT_EQ(engineShows(c.kind, EnginePlatform::Windows), c.onWindows) << c.what;
    }
}

} // namespace
