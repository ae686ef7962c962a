// Reads the EXIF orientation of arbitrary bytes, both as a whole JPEG file
// and as the EXIF block inside one; the answer must always be 1..8.
#include "showcore/ExifOrientation.h"

#include <cstddef>
#include <cstdint>

using namespace parvell::show;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteSpan bytes(data, size);
    for (const ExifOrientation o :
         {readJpegExifOrientation(bytes), readExifBlockOrientation(bytes)})
        if (int(o) < 1 || int(o) > 8)
            __builtin_trap();
    return 0;
}
