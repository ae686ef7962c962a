#pragma once

#include "ShowEngine.h"

#include "cases/CaptionCases.h"
#include "cases/DamageCases.h"
#include "cases/PlacementCases.h"

namespace parvell::test {

// The shared tables run against one engine: each builds the row's show,
// runs it full screen and holds what the engine shows and says to the row,
// with GoogleTest's expectations. Both engines' tests call them for every
// row of their platform.
void runPlacementCase(ShowEngine& engine, const PlacementCase& c);
void runCaptionCase(ShowEngine& engine, const CaptionCase& c);
void runDamageCase(ShowEngine& engine, const DamageCase& c);

} // namespace parvell::test
