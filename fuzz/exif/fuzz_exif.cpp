// Reads the EXIF orientation of arbitrary bytes, both as a whole JPEG file
// and as the EXIF block inside one; the answer must always be 1..8. And the
// date taken of the same bytes as a file's start: none, or a day of the
// calendar in the one form.
#include "showcore/Caption.h"
#include "showcore/ExifDate.h"
#include "showcore/ExifOrientation.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace parvell::show;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteSpan bytes(data, size);
    for (const ExifOrientation o :
         {readJpegExifOrientation(bytes), readExifBlockOrientation(bytes)})
        if (int(o) < 1 || int(o) > 8)
            __builtin_trap();
    const auto date = exifDateTaken(std::string_view(reinterpret_cast<const char*>(data), size));
    if (date && !parseIsoDate(*date))
        __builtin_trap();
    return 0;
}
