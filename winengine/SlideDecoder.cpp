/*
 * Turns the bytes of a stored picture into RGBA pixels, together with the size they had before
 * scaling. The outer decode() wraps the caller's question about size in a target, has the inner
 * one find a decoder that works, then notes whether the result is opaque and shares its pixels.
 * The target runs in the middle of decoding: it is told the natural size and answers with the size
 * to decode at. A null image means failure all the way up, with the reason in the why string.
 */
#include "SlideDecoder.h"

#include "MetafileDecoder.h"

#include <showcore/CoreDecoders.h>
#include <showcore/ExifOrientation.h>
#include <showcore/PictureKinds.h>

#include <algorithm>
#include <string>

namespace parvell::win {

namespace {

// The decoder each picture kind gets here.
enum class Decoder { Wic, Jpeg, Metafile, Core };

Decoder decoderFor(std::string_view name) {
    switch (show::pictureKindForName(name)) {
    case show::PictureKind::Jpeg:
        return Decoder::Jpeg;
    case show::PictureKind::Metafile:
        return Decoder::Metafile;
    case show::PictureKind::Targa:
    case show::PictureKind::Pcx:
    case show::PictureKind::Wbmp:
        return Decoder::Core;
    case show::PictureKind::Png:
    case show::PictureKind::Gif:
    case show::PictureKind::Bmp:
    case show::PictureKind::Icon:
    case show::PictureKind::Tiff:
        return Decoder::Wic;
    case show::PictureKind::None:
        // WIC tells its formats by their bytes, so a name that says
        // nothing still gets a try.
        return Decoder::Wic;
    }
    // Reached only by a kind the switch does not list, which gets the same try as a name of no
    // kind.
    return Decoder::Wic;
}

// These four swap width and height: 4000 x 3000 stored is 3000 x 4000 upright. Mirroring and the
// half turn keep the sides as they are.
bool turnsQuarter(show::ExifOrientation o) {
    return o == show::ExifOrientation::Transpose || o == show::ExifOrientation::Rotate90 ||
           o == show::ExifOrientation::Transverse || o == show::ExifOrientation::Rotate270;
}

// Records the size a decoder reports before it scales.
DecodeTarget noting(const DecodeTarget& target, PictureSize* natural) {
    // The result writes through the pointer whenever the decoder calls it, so the size it points
    // to must outlive the decoding. An empty target means decoding at the natural size.
    return [target, natural](PictureSize size) {
        *natural = size;
        return target ? target(size) : size;
    };
}

DecodedRgba decodeCore(std::span<const std::uint8_t> bytes, std::string_view name,
                       std::string* why) {
    show::DecodeResult result = show::decodeCorePicture(bytes, name);
    if (!result.ok()) {
        *why = result.message;
        return {};
    }
    // Read before the image is moved away. No target is involved here: these pictures come out at
    // their full size.
    const PictureSize natural{result.image.width, result.image.height};
    return {std::move(result.image), natural};
}

DecodedRgba decodeMetafile(std::span<const std::uint8_t> bytes, const DecodeTarget& target,
                           std::string* why) {
    DecodedRgba out;
    out.image = MetafileDecoder::decode(bytes, noting(target, &out.natural), why);
    return out;
}

} // namespace

DecodedRgba SlideDecoder::decodeWic(std::span<const std::uint8_t> bytes, const DecodeTarget& target,
                                    std::string* why) {
    DecodedRgba out;
    out.image = m_wic.decode(bytes, noting(target, &out.natural), why);
    return out;
}

DecodedRgba SlideDecoder::decodeJpeg(std::span<const std::uint8_t> bytes,
                                     const DecodeTarget& target, std::string* why) {
    // WIC hands out the pixels as stored; the camera's turn is ours to make.
    // A quarter turn swaps the sides, so the bound is asked for the upright
    // size and handed to WIC the stored way round.
    const show::ExifOrientation orientation = show::readJpegExifOrientation(bytes);
    if (orientation == show::ExifOrientation::Normal)
        return decodeWic(bytes, target, why);
    const bool quarter = turnsQuarter(orientation);
    PictureSize upright;
    // For a quarter turn of 4000 x 3000 stored, the target is told 3000 x 4000. If it answers 810
    // x 1080, WIC is asked for 1080 x 810, and the turn afterwards makes that 810 x 1080.
    DecodeTarget stored = [&](PictureSize size) {
        upright = quarter ? PictureSize{size.height, size.width} : size;
        PictureSize wanted = target ? target(upright) : upright;
        return quarter ? PictureSize{wanted.height, wanted.width} : wanted;
    };
    DecodedRgba out;
    out.image = m_wic.decode(bytes, stored, why);
    // Turned after scaling, so that only the smaller picture's pixels are moved. A null image goes
    // back as it is, for decode() to see the failure.
    if (!out.image.isNull())
        out.image = show::applyExifOrientation(out.image, orientation);
    // Filled in by the callback during the decoding above, so it can only be read afterwards.
    out.natural = upright;
    return out;
}

DecodedRgba SlideDecoder::decode(std::string_view name, std::span<const std::uint8_t> bytes,
                                 const DecodeTarget& target, std::string* why) {
    DecodedRgba out;
    const Decoder decoder = decoderFor(name);
    switch (decoder) {
    case Decoder::Core:
        out = decodeCore(bytes, name, why);
        break;
    case Decoder::Jpeg:
        out = decodeJpeg(bytes, target, why);
        break;
    case Decoder::Metafile:
        out = decodeMetafile(bytes, target, why);
        break;
    case Decoder::Wic:
        out = decodeWic(bytes, target, why);
        break;
    }
    if (!out.image.isNull())
        return out;
    // A misnamed file: WIC recognises its own formats by their bytes, and
    // the core by the signatures PCX and Targa 2 carry.
    std::string other;
    // A JPEG has been through WIC already, and a second time would fail the same way. The reasons
    // of these further tries go into a string of their own, so the caller gets the chosen
    // decoder's reason. That reason stays set even when a later try succeeds: the image, not the
    // text, tells success.
    if (decoder != Decoder::Wic && decoder != Decoder::Jpeg) {
        out = decodeWic(bytes, target, &other);
        if (!out.image.isNull())
            return out;
    }
    if (decoder != Decoder::Core && show::sniffCoreFormat(bytes) != show::CoreFormat::None) {
        out = decodeCore(bytes, name, &other);
        if (!out.image.isNull())
            return out;
    }
    return {};
}

show::DecodedPicture SlideDecoder::decode(std::string_view name, show::PictureContent& content,
                                          const std::function<show::DecodeAsk(show::Size)>& ask) {
    // At least one pixel each way: an answer of 0 x 5 becomes 1 x 5, so that a very thin picture
    // is not scaled away to nothing.
    const DecodeTarget target = [&ask](PictureSize natural) {
        const show::Size size = ask({natural.width, natural.height}).size;
        return PictureSize{std::max(1, size.width), std::max(1, size.height)};
    };
    show::DecodedPicture out;
    DecodedRgba decoded = decode(name, content.bytes(), target, &out.why);
    if (decoded.image.isNull())
        return out;
    out.natural = {decoded.natural.width, decoded.natural.height};
    // Alpha is every fourth byte, from index 3. The first value below 255 settles it and ends the
    // loop: 254 at index 43, the eleventh pixel, makes the picture not opaque.
    out.opaque = true;
    for (std::size_t i = 3; i < decoded.image.pixels.size() && out.opaque; i += 4)
        out.opaque = decoded.image.pixels[i] == 255;
    // Comes last, as the scan above still needs the pixels that are moved out here.
    out.image = show::sharePixels(std::move(decoded.image));
    return out;
}

} // namespace parvell::win
