#include "showcore/EffectChoice.h"

#include "showcore/EffectTable.h"
#include "showcore/EngineTexts.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace parvell::show {

namespace {

// 0..n-1 from one 32-bit output of the generator. uniform_int_distribution
// may take a varying number of outputs and differs between standard
// libraries; this takes one, the same everywhere, so a seed gives the
// same show on both engines. The bias is below n / 2^32.
std::size_t scaled(std::uint32_t draw, std::size_t n) {
    return std::size_t((std::uint64_t(draw) * n) >> 32);
}

int familyOf(int effect) {
    static const std::vector<int> family = [] {
        std::vector<int> out(effectTable().size(), -1);
        const auto& families = effectFamilies();
        for (int f = 0; f < int(families.size()); ++f)
            for (int e : families[std::size_t(f)].effects)
                out[std::size_t(e)] = f;
        return out;
    }();
    return effect >= 0 && effect < int(family.size()) ? family[std::size_t(effect)] : -1;
}

// A family drawn evenly, then one of its effects, never `previous`. Both
// draws are always made, so every change takes two outputs whatever it
// picks and the rest of the show does not shift.
int randomEffect(std::mt19937& rng, int previous) {
    const auto familyDraw = std::uint32_t(rng());
    const auto variantDraw = std::uint32_t(rng());
    const auto& families = effectFamilies();
    const int shut = familyOf(previous);
    // A family whose one effect was the previous has nothing left to give.
    std::vector<int> open;
    for (int f = 0; f < int(families.size()); ++f)
        if (f != shut || families[std::size_t(f)].effects.size() > 1)
            open.push_back(f);
    if (open.empty())
        return previous;
    const auto& members = families[std::size_t(open[scaled(familyDraw, open.size())])].effects;
    std::vector<int> choices;
    for (int e : members)
        if (e != previous)
            choices.push_back(e);
    return choices[scaled(variantDraw, choices.size())];
}

} // namespace

int effectForTransition(int transition, std::mt19937& rng, int previous) {
    if (transition == 128)
        return randomEffect(rng, previous);
    if (transition < 0 || transition > 127)
        return kStill;
    // The list the user picks from names 68 twice, so both positions give
    // the same effect and the rest move up by one.
    return transition <= 67 ? transition : transition - 1;
}

int transitionMilliseconds(int showSeconds) {
    // A third of the hold lets a slow show take its time over a change
    // while a quick one still shows each picture alone for most of its
    // turn. Clamping the seconds first, to where the longest change is
    // reached, keeps a huge value from overflowing.
    constexpr int kLongestAt = kLongestTransitionMilliseconds * kTransitionPartOfHold / 1000 + 1;
    const int seconds = std::clamp(showSeconds, 1, kLongestAt);
    return std::clamp(seconds * 1000 / kTransitionPartOfHold, kShortestTransitionMilliseconds,
                      kLongestTransitionMilliseconds);
}

TransitionChoice chooseTransition(int transition, int showSeconds, std::mt19937& rng,
                                  int previous) {
    const int effect = effectForTransition(transition, rng, previous);
    return {effect, effect < 0 ? 0 : transitionMilliseconds(showSeconds)};
}

} // namespace parvell::show
