#pragma once

// What both engines say to the people watching, and how long things take
// on screen: one place, which the manual is checked against.

#include <cstdint>
#include <string>
#include <string_view>

namespace parvell::show {

// Every screen of a show whose archive turns out to be damaged while it
// runs.
inline constexpr const char* kDamagedWhileShowingText =
    "This screensaver is damaged and cannot be shown.";

// A screensaver whose show cannot be opened; `why` is the archive reader's
// words, which say where the file went wrong, and the first half says what
// that means to someone who only wanted the show.
std::string cannotBeShownText(std::string_view why);

// How many pictures a screensaver holds, for the window that says what it
// is.
std::string picturesHeldText(std::size_t pictures);
// The same window for a file that carries no show.
inline constexpr const char* kNoShowText = "This file carries no slideshow.";

// How long the show's first picture takes to come up from the background.
constexpr std::int64_t kFadeInMilliseconds = 600;

// The most of the fade-in one frame may move on: a frame that comes late
// (OpenGL starting, a busy machine) makes the fade last longer rather than
// jump.
constexpr std::int64_t kFadeInLongestStepMilliseconds = 50;

// How long a message stays when the screensaver cannot run, unless the
// user dismisses it first.
constexpr std::int64_t kMessageMilliseconds = 4000;

} // namespace parvell::show
