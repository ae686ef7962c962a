#pragma once

// Which effect a change of picture uses, and for how long. Usage:
//
//   std::mt19937 rng(seed);                 // one per show, kept across changes
//   TransitionChoice c = chooseTransition(options.Transition, showSeconds, rng,
//                                         previousChange.effect);
//   // c.effect: index into effectTable(), or kStill (-1) for a cut;
//   // c.milliseconds: 0 for a cut.
//
// ShowTimeline calls chooseTransition itself at every change.

#include <random>

namespace parvell::show {

// The index into effectTable() for a `Transition` option value.
// 0..127 name one effect each (68 repeats 67), 128 is a random effect at
// every change, anything else (129, -1) is a plain cut, given as -1.
// Random draws a family evenly, then one of its effects, never
// `previous` (the effect of the change before, kStill for none): two
// outputs of rng per random change, none otherwise.
int effectForTransition(int transition, std::mt19937& rng, int previous = -1);

// How long a transition runs for a picture shown `showSeconds`: a third
// of that time (kTransitionPartOfHold), at least 0.4 s and at most 2 s
// (kShortestTransitionMilliseconds, kLongestTransitionMilliseconds; all in
// EngineTexts.h, which the manual is checked against).
int transitionMilliseconds(int showSeconds);

// One change of picture: the effect (-1: a cut) and how long it runs.
struct TransitionChoice {
    int effect = -1;
    int milliseconds = 0;
};

// The change to make now. The length follows from the effect drawn here,
// so a random effect is drawn once and a cut always takes no time: with
// the same seed, a show makes the same changes on both engines.
TransitionChoice chooseTransition(int transition, int showSeconds, std::mt19937& rng,
                                  int previous = -1);

} // namespace parvell::show
