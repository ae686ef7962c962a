/*
 * Converts the core's effect table to Qt strings once, on the first call, and returns that same
 * list from then on.
 */
#include "Transitions.h"

namespace parvell::engine {

const std::vector<TransitionEffect>& transitionEffects() {
    static const std::vector<TransitionEffect> effects = [] {
        std::vector<TransitionEffect> out;
        for (const show::Effect& e : show::effectTable())
            out.push_back({QString::fromStdString(e.name), QString::fromStdString(e.body)});
        return out;
    }();
    return effects;
}

} // namespace parvell::engine
