#pragma once

#include "DecodeTarget.h"
#include "WicDecoder.h"

#include <showcore/RgbaImage.h>
#include <showcore/SlideRecipe.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace parvell::win {

// A picture entry decoded for showing, and the size it has before any
// scaling (turned upright), which is what its placement is worked out from.
struct DecodedRgba {
    show::RgbaImage image;
    PictureSize natural;
};

// The Windows engine's part of making a slide. It picks the decoder for a
// picture entry by the kind its name names (show::pictureKindForName): ours
// for PCX, Targa and WBMP, GDI+ for metafiles, WIC for the rest and for
// names of no kind, with JPEG turned upright by its EXIF orientation. When
// the chosen one fails, the others get a try, since names lie. Lives on the
// thread that decodes (WIC needs COM there).
class SlideDecoder : public show::SlideDecoder {
public:
    // Decoding waits for the whole content: WIC reads from memory.
    bool streams(std::string_view) const override { return false; }
    show::DecodedPicture decode(std::string_view name, show::PictureContent& content,
                                const std::function<show::DecodeAsk(show::Size)>& ask) override;

    // `target` bounds the size decoders that can scale while decoding (WIC,
    // GDI+) decode at, given the upright natural size.
    DecodedRgba decode(std::string_view name, std::span<const std::uint8_t> bytes,
                       const DecodeTarget& target, std::string* why);

private:
    DecodedRgba decodeJpeg(std::span<const std::uint8_t> bytes, const DecodeTarget& target,
                           std::string* why);
    DecodedRgba decodeWic(std::span<const std::uint8_t> bytes, const DecodeTarget& target,
                          std::string* why);

    WicDecoder m_wic;
};

} // namespace parvell::win
