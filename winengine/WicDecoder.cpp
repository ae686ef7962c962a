/*
 * Turns encoded picture bytes into RGBA pixels through a chain of WIC objects: memory stream,
 * decoder, chosen frame, scaler if the size changes, format converter. The caller's target sees
 * the natural size and picks the output size before the rest of the chain is built. CopyPixels at
 * the end pulls the pixels through all the links into the image. A step that fails sets *why and
 * returns an empty image, while the ComPtr locals release what was made so far. The factory is
 * made once, in the constructor, and serves every decode() call.
 */
#include "WicDecoder.h"

#include <windows.h>
// After <windows.h>, whose types it uses.
#include <wincodec.h>

#include <cstdio>
#include <utility>

namespace parvell::win {

namespace {

// Releases a COM pointer at the end of a scope.
template <typename T> class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (m_p)
            m_p->Release();
    }
    // A copy would release the same reference twice.
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    // For COM out-parameters. A pointer already held would be overwritten without a Release, so
    // use it on an empty ComPtr only.
    T** put() { return &m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// Appends the code as eight hex digits, as in "(0x80004005)"; snprintf cuts the whole text at 95
// characters.
std::string failure(const char* what, HRESULT hr) {
    char text[96];
    std::snprintf(text, sizeof text, "%s (0x%08lx)", what, static_cast<unsigned long>(hr));
    return text;
}

} // namespace

WicDecoder::WicDecoder() {
    // On failure the factory stays null, which usable() reports and decode() answers with a
    // message.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(&m_factory))))
        m_factory = nullptr;
}

WicDecoder::~WicDecoder() {
    if (m_factory)
        m_factory->Release();
}

show::RgbaImage WicDecoder::decode(std::span<const std::uint8_t> bytes, const DecodeTarget& target,
                                   std::string* why) {
    if (!m_factory) {
        *why = "the Windows Imaging Component is not available";
        return {};
    }
    // The upper bound keeps the cast to DWORD below from cutting the length short.
    if (bytes.empty() || bytes.size() > 0x7fffffffu) {
        *why = "no picture data";
        return {};
    }
    ComPtr<IWICStream> stream;
    HRESULT hr = m_factory->CreateStream(stream.put());
    // The stream reads the caller's bytes in place and makes no copy, so they must stay valid
    // until decode() returns.
    if (SUCCEEDED(hr))
        hr = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), DWORD(bytes.size()));
    if (FAILED(hr)) {
        *why = failure("cannot read the picture from memory", hr);
        return {};
    }
    ComPtr<IWICBitmapDecoder> decoder;
    hr = m_factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                            decoder.put());
    if (FAILED(hr)) {
        *why = failure("not a picture WIC can decode", hr);
        return {};
    }
    // An icon holds one picture per size: the largest shows best.
    UINT frames = 0, best = 0;
    decoder->GetFrameCount(&frames);
    if (frames > 1) {
        UINT bestArea = 0;
        // Icon sizes 16x16, 48x48 and 32x32 have areas 256, 2304 and 1024, so best becomes 1.
        // Equal areas keep the earlier frame, an unreadable frame is passed over, and frames past
        // the 64th are not looked at.
        for (UINT i = 0; i < frames && i < 64; ++i) {
            ComPtr<IWICBitmapFrameDecode> f;
            UINT w = 0, h = 0;
            if (SUCCEEDED(decoder->GetFrame(i, f.put())) && SUCCEEDED(f->GetSize(&w, &h)) &&
                w * h > bestArea) {
                bestArea = w * h;
                best = i;
            }
            // A GIF's frames are one animation at one size: the first will do.
            if (i == 0) {
                // Asked once, after frame 0: any container known not to be an icon ends the search
                // with best still 0, so a TIFF of several pages gives its first.
                GUID format = {};
                if (SUCCEEDED(decoder->GetContainerFormat(&format)) &&
                    format != GUID_ContainerFormatIco)
                    break;
            }
        }
    }
    ComPtr<IWICBitmapFrameDecode> frame;
    hr = decoder->GetFrame(best, frame.put());
    UINT width = 0, height = 0;
    if (SUCCEEDED(hr))
        hr = frame->GetSize(&width, &height);
    // Up to 65535 a side, the casts to int below keep the value.
    if (FAILED(hr) || width == 0 || height == 0 || width > 65535 || height > 65535) {
        *why = failure("the picture has no readable frame", hr);
        return {};
    }
    const PictureSize natural{int(width), int(height)};
    // With no target set, the picture keeps its natural size.
    const PictureSize wanted = target ? target(natural) : natural;
    if (wanted.width <= 0 || wanted.height <= 0) {
        *why = "the picture has no size to be shown at";
        return {};
    }

    // The last link of the chain so far: the frame, or the scaler once there is one. It only
    // borrows the pointer; the ComPtr keeps the object alive.
    IWICBitmapSource* source = frame.get();
    ComPtr<IWICBitmapScaler> scaler;
    if (wanted.width != natural.width || wanted.height != natural.height) {
        hr = m_factory->CreateBitmapScaler(scaler.put());
        if (SUCCEEDED(hr))
            hr = scaler->Initialize(frame.get(), UINT(wanted.width), UINT(wanted.height),
                                    WICBitmapInterpolationModeFant);
        if (FAILED(hr)) {
            *why = failure("the picture cannot be scaled", hr);
            return {};
        }
        source = scaler.get();
    }
    // RGBA straight from WIC where it can; older WIC versions only convert
    // to BGRA, which is swapped here.
    auto convert = [&](REFWICPixelFormatGUID format, ComPtr<IWICFormatConverter>& converter) {
        HRESULT result = m_factory->CreateFormatConverter(converter.put());
        if (SUCCEEDED(result))
            result = converter->Initialize(source, format, WICBitmapDitherTypeNone, nullptr, 0.0,
                                           WICBitmapPaletteTypeCustom);
        return result;
    };
    // Both are declared out here because `converter` borrows from one of them until the pixels are
    // copied.
    ComPtr<IWICFormatConverter> rgba, bgra;
    IWICFormatConverter* converter = nullptr;
    bool swap = false;
    if (SUCCEEDED(hr = convert(GUID_WICPixelFormat32bppRGBA, rgba))) {
        converter = rgba.get();
    } else if (SUCCEEDED(hr = convert(GUID_WICPixelFormat32bppBGRA, bgra))) {
        converter = bgra.get();
        swap = true;
    } else {
        *why = failure("the picture cannot be converted to RGBA", hr);
        return {};
    }
    show::RgbaImage image = show::makeRgbaImage(wanted.width, wanted.height);
    if (image.isNull()) {
        *why = "the picture is too large";
        return {};
    }
    // Four bytes a pixel and no padding between rows: 100 pixels give a stride of 400.
    const UINT stride = UINT(wanted.width) * 4;
    hr = converter->CopyPixels(nullptr, stride, UINT(image.pixels.size()), image.pixels.data());
    if (FAILED(hr)) {
        *why = failure("the picture's pixels cannot be read", hr);
        return {};
    }
    // The two orders differ only in bytes 0 and 2 of a pixel: 10 20 30 FF becomes 30 20 10 FF.
    if (swap)
        for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4)
            std::swap(image.pixels[i], image.pixels[i + 2]);
    return image;
}

} // namespace parvell::win
