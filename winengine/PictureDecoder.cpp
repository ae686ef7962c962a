/*
 * Chooses a decoder from the entry's extension, runs it, and on failure tries again by what the
 * bytes hold. Each path returns the pixels with the natural size, which for WIC and GDI+ is caught
 * by wrapping the caller's target: the decoder calls the wrapper with the size it found, the
 * wrapper notes it and passes on the bound. For a turned JPEG the wrapper also converts sizes
 * between stored and upright. The first decoder's message is the one the caller gets in *why.
 */
#include "PictureDecoder.h"

#include "MetafileDecoder.h"

#include <showcore/CoreDecoders.h>
#include <showcore/ExifOrientation.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace parvell::win {

namespace {

enum class Kind { Wic, Jpeg, Metafile, Core };

// The extension in lower case without its dot, or empty when the last dot belongs to a folder, as
// in "pics.old/photo".
std::string lowerExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.find_last_of("/\\");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot))
        return {};
    std::string ext(name.substr(dot + 1));
    // tolower is undefined for most negative values, hence the unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

Kind kindFor(std::string_view name) {
    if (show::coreFormatForName(name) != show::CoreFormat::None)
        return Kind::Core;
    const std::string ext = lowerExtension(name);
    if (ext == "jpg" || ext == "jpeg" || ext == "jpe" || ext == "jfif")
        return Kind::Jpeg;
    if (ext == "wmf" || ext == "emf")
        return Kind::Metafile;
    return Kind::Wic;
}

// These four swap width and height; the other orientations keep them.
bool turnsQuarter(show::ExifOrientation o) {
    return o == show::ExifOrientation::Transpose || o == show::ExifOrientation::Rotate90 ||
           o == show::ExifOrientation::Transverse || o == show::ExifOrientation::Rotate270;
}

// Records the size a decoder reports before it scales.
DecodeTarget noting(const DecodeTarget& target, PictureSize* natural) {
    // The target is copied, but natural is a bare pointer that must outlive the decoder call.
    return [target, natural](PictureSize size) {
        *natural = size;
        return target ? target(size) : size;
    };
}

DecodedPicture decodeCore(std::span<const std::uint8_t> bytes, std::string_view name,
                          std::string* why) {
    show::DecodeResult result = show::decodeCorePicture(bytes, name);
    if (!result.ok()) {
        *why = result.message;
        return {};
    }
    // No target goes to the core decoders, so the decoded size is the natural one; it is read
    // before the image is moved away.
    const PictureSize natural{result.image.width, result.image.height};
    return {std::move(result.image), natural};
}

DecodedPicture decodeMetafile(std::span<const std::uint8_t> bytes, const DecodeTarget& target,
                              std::string* why) {
    DecodedPicture out;
    out.image = MetafileDecoder::decode(bytes, noting(target, &out.natural), why);
    return out;
}

} // namespace

DecodedPicture PictureDecoder::decodeWic(std::span<const std::uint8_t> bytes,
                                         const DecodeTarget& target, std::string* why) {
    DecodedPicture out;
    out.image = m_wic.decode(bytes, noting(target, &out.natural), why);
    return out;
}

DecodedPicture PictureDecoder::decodeJpeg(std::span<const std::uint8_t> bytes,
                                          const DecodeTarget& target, std::string* why) {
    // WIC hands out the pixels as stored; the camera's turn is ours to make.
    // A quarter turn swaps the sides, so the bound is asked for the upright
    // size and handed to WIC the stored way round.
    const show::ExifOrientation orientation = show::readJpegExifOrientation(bytes);
    if (orientation == show::ExifOrientation::Normal)
        return decodeWic(bytes, target, why);
    const bool quarter = turnsQuarter(orientation);
    PictureSize upright;
    DecodeTarget stored = [&](PictureSize size) {
        // A photo stored 4000x3000 with a quarter turn is 3000x4000 upright; if the target answers
        // 810x1080, WIC is asked for 1080x810 and the turn below makes 810x1080.
        upright = quarter ? PictureSize{size.height, size.width} : size;
        PictureSize wanted = target ? target(upright) : upright;
        return quarter ? PictureSize{wanted.height, wanted.width} : wanted;
    };
    DecodedPicture out;
    out.image = m_wic.decode(bytes, stored, why);
    if (!out.image.isNull())
        out.image = show::applyExifOrientation(out.image, orientation);
    // Set by the callback during decoding, so it can be read only now.
    out.natural = upright;
    return out;
}

DecodedPicture PictureDecoder::decode(std::string_view name, std::span<const std::uint8_t> bytes,
                                      const DecodeTarget& target, std::string* why) {
    DecodedPicture out;
    switch (kindFor(name)) {
    case Kind::Core:
        out = decodeCore(bytes, name, why);
        break;
    case Kind::Jpeg:
        out = decodeJpeg(bytes, target, why);
        break;
    case Kind::Metafile:
        out = decodeMetafile(bytes, target, why);
        break;
    case Kind::Wic:
        out = decodeWic(bytes, target, why);
        break;
    }
    if (!out.image.isNull())
        return out;
    // A misnamed file: WIC recognises its own formats by their bytes, and
    // the core by the signatures PCX and Targa 2 carry.
    std::string other;
    // Failures from here go to other, so *why keeps the message of the decoder the name chose.
    // JPEG has already been through WIC and is not sent there again.
    const Kind kind = kindFor(name);
    if (kind != Kind::Wic && kind != Kind::Jpeg) {
        out = decodeWic(bytes, target, &other);
        if (!out.image.isNull())
            return out;
    }
    if (kind != Kind::Core && show::sniffCoreFormat(bytes) != show::CoreFormat::None) {
        out = decodeCore(bytes, name, &other);
        if (!out.image.isNull())
            return out;
    }
    return {};
}

} // namespace parvell::win
