#pragma once

#include <QString>

#include <random>
#include <vector>

namespace parvell::engine {

// One transition effect: a name for people and logs, and the body of the
// GLSL function `vec4 effect(vec2 uv)` that gives the colour of a pixel at
// uv (0,0 = top-left, 1,1 = bottom-right) from the old picture A(), the new
// picture B(), the progress p (0..1), the threshold progress P (p widened
// a hair so that hard edges show nothing of the new picture at 0 and all
// of it at 1), the aspect ratio and the background uBg. See
// TransitionRenderer for the prelude these bodies are compiled with.
struct TransitionEffect {
    QString name;
    QString body;
};

// Every effect, each one different; 127 of them.
const std::vector<TransitionEffect>& transitionEffects();

// The index into transitionEffects() for a `Transition` option value.
// 0..127 name one effect each (68 repeats 67), 128 is a random effect at
// every change, anything else (129, -1) is a plain cut, given as -1.
int effectForTransition(int transition, std::mt19937& rng);

// How long a transition runs for a picture shown `showSeconds`: about a
// second, never more than a third of the time a picture stays.
int transitionMilliseconds(int showSeconds);

// One change of picture: the effect (-1: a cut) and how long it runs.
struct TransitionChoice {
    int effect = -1;
    int milliseconds = 0;
};

// The change to make now. The length follows from the effect drawn here,
// so a random effect is drawn once and a cut always takes no time.
TransitionChoice chooseTransition(int transition, int showSeconds, std::mt19937& rng);

// The vertex shader and the part of the fragment shader that every effect
// shares; the full fragment source of one effect.
QString transitionVertexShader();
QString transitionFragmentShader(const QString& body);

} // namespace parvell::engine
