#pragma once

#include "showcore/RgbaImage.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace parvell::show {

// The bytes of one picture file, as read from an archive entry or a file.
using ByteSpan = std::span<const std::uint8_t>;

// Why a picture could not be decoded, for code that acts on the kind of
// failure; the message beside it is for people.
enum class DecodeError {
    None,
    NotThisFormat, // the bytes are not this format at all
    Unsupported,   // this format, but a variant we do not decode
    Damaged,       // a header field that cannot be right, or data that ends early
    TooLarge,      // more pixels than one picture may take (kMaxRgbaBytes)
};

// A decoded picture, or why there is none. `message` says in plain words
// what is wrong, without a file name: the caller knows which file it read.
struct DecodeResult {
    RgbaImage image;
    DecodeError error = DecodeError::None;
    std::string message;

    bool ok() const { return error == DecodeError::None && !image.isNull(); }
};

DecodeResult decodeFailure(DecodeError error, std::string message);

// The picture formats the core decodes itself; everything else is left to
// the platform's own decoders.
enum class CoreFormat { None, Pcx, Targa, Wbmp };

// The core format of the picture kind the file name names
// (pictureKindForName), or None when the core has no decoder for that kind.
CoreFormat coreFormatForName(std::string_view fileName);

// The core format the bytes themselves announce: the PCX marker, or the
// Targa version 2 footer. WBMP and most Targa files carry no signature, so
// None says only that the bytes do not tell.
CoreFormat sniffCoreFormat(ByteSpan bytes);

// Decodes with the decoder of `format`.
DecodeResult decodeCoreFormat(ByteSpan bytes, CoreFormat format);

// Decodes by the file name's extension and, when that names no core format,
// by the bytes' signature; NotThisFormat when neither picks a decoder.
DecodeResult decodeCorePicture(ByteSpan bytes, std::string_view fileName);

} // namespace parvell::show
