#pragma once

// The screen every shared case is shown on, and the colours the cases
// paint with: far enough apart that a pixel of one is never taken for
// another, whatever scaling blends at the edges.

#include <showcore/Placement.h>

namespace parvell::test {

inline constexpr show::Size kCaseScreen{1920, 1080};

struct Rgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

namespace colours {

// Every show of the cases runs on this background.
inline constexpr Rgb background{20, 150, 60};
inline constexpr Rgb red{220, 30, 30};
inline constexpr Rgb blue{30, 40, 220};
inline constexpr Rgb yellow{230, 200, 40};
inline constexpr Rgb magenta{200, 40, 200};
inline constexpr Rgb cyan{40, 200, 210};
inline constexpr Rgb lightGrey{200, 200, 190};

} // namespace colours

} // namespace parvell::test
