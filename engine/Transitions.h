#pragma once

#include "showcore/EffectChoice.h"
#include "showcore/EffectTable.h"

#include <QString>

#include <vector>

namespace parvell::engine {

// The engine core's effect table (showcore/EffectTable.h), with Qt strings
// for the engine's logs and benchmarks. The GLSL itself lives only in the
// core, shared with the Windows engine.
struct TransitionEffect {
    QString name;
    QString body;
};

// Every effect, in the core's order; 127 of them.
const std::vector<TransitionEffect>& transitionEffects();

// Which effect a change uses and how long it runs: the core's rules.
using show::chooseTransition;
using show::effectForTransition;
using show::TransitionChoice;
using show::transitionMilliseconds;

} // namespace parvell::engine
