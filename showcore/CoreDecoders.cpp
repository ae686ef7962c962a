/*
 * Picks one of the core's picture decoders for a file's bytes and runs it. The name is asked first
 * and the bytes only when it gives no core format, so WBMP is reached by name alone. Failures come
 * back as a DecodeResult with an error and a message.
 */
#include "showcore/CoreDecoders.h"

#include "showcore/PcxDecoder.h"
#include "showcore/PictureKinds.h"
#include "showcore/TargaDecoder.h"
#include "showcore/WbmpDecoder.h"

#include <cstring>

namespace parvell::show {

DecodeResult decodeFailure(DecodeError error, std::string message) {
    DecodeResult result;
    result.error = error;
    result.message = std::move(message);
    return result;
}

CoreFormat coreFormatForName(std::string_view fileName) {
    switch (pictureKindForName(fileName)) {
    case PictureKind::Pcx:
        return CoreFormat::Pcx;
    case PictureKind::Targa:
        return CoreFormat::Targa;
    case PictureKind::Wbmp:
        return CoreFormat::Wbmp;
    default:
        return CoreFormat::None;
    }
}

CoreFormat sniffCoreFormat(ByteSpan bytes) {
    if (looksLikePcx(bytes))
        return CoreFormat::Pcx;
    static constexpr char kTargaSignature[] = "TRUEVISION-XFILE.";
    constexpr std::size_t kSignatureSize = sizeof kTargaSignature; // its 0 included
    // The size test must come first, or the subtraction could wrap below zero. The signature takes
    // 18 bytes with its 0, so anything under 36 bytes is rejected.
    if (bytes.size() >= 18 + kSignatureSize &&
        std::memcmp(bytes.data() + bytes.size() - kSignatureSize, kTargaSignature,
                    kSignatureSize) == 0)
        return CoreFormat::Targa;
    return CoreFormat::None;
}

DecodeResult decodeCoreFormat(ByteSpan bytes, CoreFormat format) {
    switch (format) {
    case CoreFormat::Pcx:
        return decodePcx(bytes);
    case CoreFormat::Targa:
        return decodeTarga(bytes);
    case CoreFormat::Wbmp:
        return decodeWbmp(bytes);
    case CoreFormat::None:
        break;
    }
    return decodeFailure(DecodeError::NotThisFormat, "no picture decoder of the core reads it");
}

DecodeResult decodeCorePicture(ByteSpan bytes, std::string_view fileName) {
    CoreFormat format = coreFormatForName(fileName);
    // A core format from the name is final: PCX bytes under a Targa name still go to decodeTarga,
    // with no second try.
    if (format == CoreFormat::None)
        format = sniffCoreFormat(bytes);
    return decodeCoreFormat(bytes, format);
}

} // namespace parvell::show
