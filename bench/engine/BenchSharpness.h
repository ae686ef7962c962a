#pragma once

#include <QString>

namespace parvell::bench {

// Prints how sharp each kind of held picture is on screen: a picture the
// size of the screen, a small one at its own size, one as fitting stores
// it, a small one stretched, a large one shrunk, and a PNG; the screen
// against the picture's full decode placed by Qt's smooth scaler.
void benchSharpness(const QString& dir);

} // namespace parvell::bench
