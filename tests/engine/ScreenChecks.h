#pragma once

#include "ShowEngine.h"

#include "cases/CaptionCases.h"
#include "cases/PlacementCases.h"

#include <QColor>
#include <QImage>
#include <QList>

#include <gtest/gtest.h>

#include <functional>

namespace parvell::test {

// A screen grabbed while a shared case runs, held to its row: each says
// which pixels are wrong, and what they show instead.

// The row's picture fills its rectangle and the background the rest:
// every point of a close grid over the screen, and both sides of each of
// the rectangle's edges, where the picture is one colour for a few pixels
// around (scaling blends across its boundaries).
::testing::AssertionResult showsPlacement(const QImage& screen, const PlacementCase& c);

// The row's caption, when it has one, is a backdrop that darkens the
// picture as the caption's look says, where show::captionRect puts a
// caption of its size, of a height the text's asks for, as wide as the
// row's text at least and a margin in from the screen's left edge, with
// light text across it; the rest of the screen is the picture.
::testing::AssertionResult showsCaption(const QImage& screen, const CaptionCase& c);

// A message of light text across the middle of the screen, and none of
// the `pictures` at the foot of it.
::testing::AssertionResult showsMessage(const QImage& screen, const QList<QColor>& pictures);

// Grabs the screen until `wanted` holds for a grab, the engine ends, or a
// deadline wide enough for a loaded machine passes; the last grab.
QImage grabUntil(ShowEngine& engine, const std::function<bool(const QImage&)>& wanted,
                 int timeoutMs = 30000);

} // namespace parvell::test
