#pragma once

#include "DecodeTarget.h"

#include <showcore/RgbaImage.h>

#include <cstdint>
#include <span>
#include <string>

namespace parvell::win {

// Draws a Windows metafile (WMF, placeable WMF or EMF) with GDI+ into a
// transparent picture of the size it is to be shown at, so that lines and
// text are drawn sharp at that size rather than scaled afterwards.
class MetafileDecoder {
public:
    // GDI+ is started once per process, on the thread that starts the show.
    static bool startup();
    static void shutdown();

    static show::RgbaImage decode(std::span<const std::uint8_t> bytes, const DecodeTarget& target,
                                  std::string* why);
};

} // namespace parvell::win
