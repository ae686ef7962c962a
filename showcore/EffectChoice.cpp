#include "showcore/EffectChoice.h"

#include "showcore/EffectTable.h"

#include <algorithm>

namespace parvell::show {

int effectForTransition(int transition, std::mt19937& rng) {
    if (transition == 128)
        return std::uniform_int_distribution<int>(0, kEffectCount - 1)(rng);
    if (transition < 0 || transition > 127)
        return kStill;
    // The list the user picks from names 68 twice, so both positions give
    // the same effect and the rest move up by one.
    return transition <= 67 ? transition : transition - 1;
}

int transitionMilliseconds(int showSeconds) {
    // A third of the hold lets a slow show take its time over a change
    // while a quick one still shows each picture alone for most of its
    // turn; under 0.4 s an effect reads as a flicker, over 2 s as a wait.
    // Clamping the seconds first keeps a huge value from overflowing.
    const int seconds = std::clamp(showSeconds, 1, 6);
    return std::clamp(seconds * 1000 / 3, 400, 2000);
}

TransitionChoice chooseTransition(int transition, int showSeconds, std::mt19937& rng) {
    const int effect = effectForTransition(transition, rng);
    return {effect, effect < 0 ? 0 : transitionMilliseconds(showSeconds)};
}

} // namespace parvell::show
