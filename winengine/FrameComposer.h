#pragma once

#include <showcore/Placement.h>
#include <showcore/RgbaImage.h>

#include <cstdint>

namespace parvell::win {

// A whole screen's frame, as the renderer takes it: `frame` pixels filled
// with the background (0xAARRGGBB), the picture scaled into `place` (which
// may reach past the frame's edges: that part is cropped) and blended over
// it by its alpha. Shrinking averages the covered pixels, enlarging
// interpolates between neighbours. A null frame when the frame size is
// empty or too large.
show::RgbaImage composeFrame(const show::RgbaImage& picture, show::Size frame, show::Rect place,
                             std::uint32_t backgroundArgb);

} // namespace parvell::win
