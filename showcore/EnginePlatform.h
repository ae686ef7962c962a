#pragma once

namespace parvell::show {

// The engines a screensaver can be built with. Where they differ (the X11
// switches on the command line, the kinds of picture each decodes) the
// core's rule says so by platform, in one place.
enum class EnginePlatform { Linux, Windows };

} // namespace parvell::show
