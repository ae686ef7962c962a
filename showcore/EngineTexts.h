#pragma once

// What both engines say to the people watching, and how long things take
// on screen: one place, which the manual is checked against.

#include <cstdint>
#include <string>
#include <string_view>

namespace parvell::show {

// The title of every window the engines open.
inline constexpr const char* kEngineTitle = "Parvell screensaver";

// Every screen of a show whose archive turns out to be damaged while it
// runs.
inline constexpr const char* kDamagedWhileShowingText =
    "This screensaver is damaged and cannot be shown.";

// A screensaver whose show cannot be opened: kCannotBeShownText, then in
// brackets `why`, the archive reader's words, which say where the file went
// wrong; the first half says what that means to someone who only wanted
// the show.
inline constexpr const char* kCannotBeShownText =
    "This screensaver cannot be shown: the slideshow in it is missing or damaged.";
std::string cannotBeShownText(std::string_view why);

// What a screen says instead of pictures when the show holds none, or none
// that can be decoded.
inline constexpr const char* kNoPicturesText = "This screensaver holds no pictures.";
inline constexpr const char* kNoneDecodableText =
    "None of the pictures in this screensaver can be shown.";

// The line on the terminal for a picture the show passes over; `why` says
// what is wrong with it.
std::string skippingPictureText(std::string_view why);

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

// How long the show runs before the check of the whole archive starts
// anyway, should the first picture never come to the screen (the check
// would otherwise compete with it for the disk).
constexpr std::int64_t kArchiveCheckAtTheLatestMilliseconds = 3000;

// How long a change between two pictures runs: this part of the time a
// picture stays (transitionMilliseconds), within these bounds. Under 0.4 s
// an effect reads as a flicker, over 2 s as a wait.
constexpr int kTransitionPartOfHold = 3;
constexpr int kShortestTransitionMilliseconds = 400;
constexpr int kLongestTransitionMilliseconds = 2000;

} // namespace parvell::show
