#pragma once

#include "DecodeTarget.h"

#include <showcore/RgbaImage.h>

#include <cstdint>
#include <span>
#include <string>

struct IWICImagingFactory;

namespace parvell::win {

// Decodes JPEG, PNG, GIF, BMP/DIB, ICO and TIFF with the Windows Imaging
// Component, scaled down by WIC itself while decoding, to RGBA. One
// instance per thread; COM must be initialised on that thread.
class WicDecoder {
public:
    WicDecoder();
    ~WicDecoder();
    WicDecoder(const WicDecoder&) = delete;
    WicDecoder& operator=(const WicDecoder&) = delete;

    bool usable() const { return m_factory != nullptr; }

    // A null picture, with *why set, when the bytes cannot be decoded.
    // Several frames (an icon's sizes) give the largest; an animation its
    // first frame.
    show::RgbaImage decode(std::span<const std::uint8_t> bytes, const DecodeTarget& target,
                           std::string* why);

private:
    IWICImagingFactory* m_factory = nullptr;
};

} // namespace parvell::win
