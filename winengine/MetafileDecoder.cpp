/*
 * Turns metafile bytes into R, G, B, A pixels through GDI+'s flat C functions. The bytes are
 * copied into a memory stream, GDI+ opens a metafile on it, the caller's target picks the drawing
 * size from the natural one, and the metafile is played into a bitmap laid over the result's own
 * pixels. startup must have succeeded before decode, since both share the process-wide token; a
 * failure gives an empty image with the reason in *why.
 */
#include "MetafileDecoder.h"

#include <windows.h>
// After <windows.h>, whose types they use.
#include <objidl.h>

#include <gdiplus.h>

#include <cstring>
#include <utility>

namespace parvell::win {

namespace gp = Gdiplus::DllExports;

namespace {

// Zero means GDI+ is not running, so startup can be called again without starting it twice.
ULONG_PTR g_token = 0;

// The metafile's bytes as the IStream GDI+ reads from; released by the
// caller.
IStream* memoryStream(std::span<const std::uint8_t> bytes) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!memory)
        return nullptr;
    if (void* p = GlobalLock(memory)) {
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(memory);
    }
    IStream* stream = nullptr;
    // TRUE gives the memory to the stream, which frees it with its last release; when no stream is
    // made it is still ours to free.
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        GlobalFree(memory);
        return nullptr;
    }
    return stream;
}

} // namespace

bool MetafileDecoder::startup() {
    if (g_token)
        return true;
    Gdiplus::GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    input.SuppressBackgroundThread = FALSE;
    input.SuppressExternalCodecs = TRUE;
    return Gdiplus::GdiplusStartup(&g_token, &input, nullptr) == Gdiplus::Ok;
}

void MetafileDecoder::shutdown() {
    if (g_token)
        Gdiplus::GdiplusShutdown(g_token);
    g_token = 0;
}

show::RgbaImage MetafileDecoder::decode(std::span<const std::uint8_t> bytes,
                                        const DecodeTarget& target, std::string* why) {
    if (!g_token) {
        *why = "GDI+ is not available";
        return {};
    }
    if (bytes.empty() || bytes.size() > 0x7fffffffu) {
        *why = "no metafile data";
        return {};
    }
    IStream* stream = memoryStream(bytes);
    if (!stream) {
        *why = "out of memory";
        return {};
    }
    Gdiplus::GpMetafile* metafile = nullptr;
    Gdiplus::GpStatus status = gp::GdipCreateMetafileFromStream(stream, &metafile);
    if (status != Gdiplus::Ok || !metafile) {
        stream->Release();
        *why = "not a metafile GDI+ can read";
        return {};
    }
    // A metafile's size is that of its frame at the screen's resolution.
    UINT width = 0, height = 0;
    gp::GdipGetImageWidth(metafile, &width);
    gp::GdipGetImageHeight(metafile, &height);
    show::RgbaImage image;
    if (width == 0 || height == 0 || width > 65535 || height > 65535) {
        *why = "the metafile has no usable size";
    } else {
        const PictureSize natural{int(width), int(height)};
        const PictureSize wanted = target ? target(natural) : natural;
        image = show::makeRgbaImage(wanted.width, wanted.height);
        if (image.isNull())
            *why = "the metafile is too large to draw";
    }
    if (!image.isNull()) {
        // GDI+ draws into our own pixels: PixelFormat32bppARGB is B, G, R, A
        // in memory, swapped to R, G, B, A below.
        Gdiplus::GpBitmap* bitmap = nullptr;
        Gdiplus::GpGraphics* graphics = nullptr;
        // Rows are width * 4 bytes with no padding. The bitmap borrows these pixels, so they must
        // stay in place until it is disposed of.
        status = gp::GdipCreateBitmapFromScan0(image.width, image.height, image.width * 4,
                                               PixelFormat32bppARGB, image.pixels.data(), &bitmap);
        if (status == Gdiplus::Ok)
            status = gp::GdipGetImageGraphicsContext(bitmap, &graphics);
        if (status == Gdiplus::Ok) {
            gp::GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeAntiAlias);
            gp::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeHighQualityBicubic);
            // Zero is transparent black, so what the metafile leaves undrawn stays see-through.
            gp::GdipGraphicsClear(graphics, 0);
            status = gp::GdipDrawImageRectI(graphics, metafile, 0, 0, image.width, image.height);
        }
        if (graphics)
            gp::GdipDeleteGraphics(graphics);
        if (bitmap)
            gp::GdipDisposeImage(bitmap);
        if (status != Gdiplus::Ok) {
            *why = "GDI+ cannot draw the metafile";
            // A half-drawn picture is dropped, so that the caller sees a null image.
            image = {};
        } else {
            // Bytes 10, 20, 30, 255 become 30, 20, 10, 255; green and alpha keep their places.
            for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4)
                std::swap(image.pixels[i], image.pixels[i + 2]);
        }
    }
    // The metafile goes before the stream, as GDI+ may read from the stream while the image lives.
    gp::GdipDisposeImage(metafile);
    stream->Release();
    return image;
}

} // namespace parvell::win
