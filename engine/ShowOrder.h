#pragma once

// The show order is the engine core's (showcore/ShowOrder.h).

#include <showcore/ShowOrder.h>

namespace parvell::engine {

using ShowOrder = show::ShowOrder;

} // namespace parvell::engine
