// Feeds arbitrary bytes to each of the engine core's decoders: the first
// byte picks the decoder and the EXIF turn applied to a small result; the
// rest is the file. Seeds start with the byte that picks their own format.
#include "showcore/CoreDecoders.h"
#include "showcore/ExifOrientation.h"

#include <cstddef>
#include <cstdint>

using namespace parvell::show;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const ByteSpan file(data + 1, size - 1);
    static const CoreFormat formats[] = {CoreFormat::Pcx, CoreFormat::Targa, CoreFormat::Wbmp,
                                         CoreFormat::None};
    const CoreFormat format = formats[data[0] & 3];
    const DecodeResult result = format == CoreFormat::None ? decodeCorePicture(file, "sniffed")
                                                           : decodeCoreFormat(file, format);
    if (result.ok()) {
        // Every pixel is there to be read.
        volatile std::uint8_t last = result.image.pixels.back();
        (void)last;
        if (result.image.pixels.size() <= (std::size_t(1) << 20))
            applyExifOrientation(result.image, ExifOrientation(1 + (data[0] >> 2) % 8));
    } else if (!result.image.isNull() || result.message.empty()) {
        __builtin_trap(); // a failure must come without a picture and say why
    }
    return 0;
}
