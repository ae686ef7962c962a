/*
 * Picks one of three picture decoders and runs it on bytes held in memory. The file name's
 * extension decides first, and the bytes are searched for a signature only when it names no core
 * format. Either way one format reaches the dispatch, which returns the decoder's result as it is
 * or a NotThisFormat failure. Nothing is kept between calls.
 */
#include "showcore/CoreDecoders.h"

#include "showcore/PcxDecoder.h"
#include "showcore/TargaDecoder.h"
#include "showcore/WbmpDecoder.h"

#include <cstring>

namespace parvell::show {

namespace {

// Only A to Z are folded: file names are bytes, and other letters are left
// alone as the extension rules of the program's Qt side leave them.
bool sameExtension(std::string_view extension, std::string_view lowerCase) {
    // Equal lengths keep the index into lowerCase in range below. Only the first argument is
    // folded, so the second must already be in lower case.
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

DecodeResult decodeFailure(DecodeError error, std::string message) {
    DecodeResult result;
    result.error = error;
    result.message = std::move(message);
    return result;
}

CoreFormat coreFormatForName(std::string_view fileName) {
    // The name part follows the last separator of either platform.
    const std::size_t slash = fileName.find_last_of("/\\");
    if (slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return CoreFormat::None;
    // The dot stays in the extension, to match the literals below. Only the last one counts:
    // "a.pcx.txt" gives ".txt" and so None.
    const std::string_view extension = fileName.substr(dot);
    if (sameExtension(extension, ".pcx"))
        return CoreFormat::Pcx;
    if (sameExtension(extension, ".tga"))
        return CoreFormat::Targa;
    if (sameExtension(extension, ".wbmp"))
        return CoreFormat::Wbmp;
    return CoreFormat::None;
}

CoreFormat sniffCoreFormat(ByteSpan bytes) {
    if (looksLikePcx(bytes))
        return CoreFormat::Pcx;
    static constexpr char kTargaSignature[] = "TRUEVISION-XFILE.";
    constexpr std::size_t kSignatureSize = sizeof kTargaSignature; // its 0 included
    // The signature is 18 bytes with its closing 0, so fewer than 36 bytes never match. The size
    // test must come first, as it also keeps the subtraction from pointing before the data.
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
    // A known extension is final: PCX bytes named "a.tga" go to the Targa decoder, and its failure
    // is returned without a second try by signature.
    if (format == CoreFormat::None)
        format = sniffCoreFormat(bytes);
    return decodeCoreFormat(bytes, format);
}

} // namespace parvell::show
