#pragma once

// The transition effects both engines draw, and the GLSL they are drawn
// with. Usage:
//
//   const auto& effects = parvell::show::effectTable();   // 127 effects
//   std::string fragment = effectFragmentShader(effects[i].body);
//   std::string vertex = effectVertexShader();
//
// GlRenderer compiles these itself; an engine needs this header only for
// effect names (logs, statistics) or to compile effects its own way.
// Which effect a change uses and how long it runs: EffectChoice.h.

#include <string>
#include <string_view>
#include <vector>

namespace parvell::show {

// One transition effect: a name for people and logs, and the body of the
// GLSL function `vec4 effect(vec2 uv)` that gives the colour of a pixel at
// uv (0,0 = top-left, 1,1 = bottom-right) from the old picture A(), the new
// picture B() (both the background outside 0..1; Af() and Bf() fold such
// a point back into the picture instead), the progress p (0..1, eased in
// and out: uProgress runs evenly in time, p starts and ends slowly), the
// threshold progress P (p widened a hair so that hard edges show nothing
// of the new picture at 0 and all of it at 1), the aspect ratio, the size
// of one pixel in uv units px, and the background uBg.
struct Effect {
    std::string name;
    std::string body;
    // The kind of effect it is ("wipes", "irises", ...): Random draws a
    // family first, so that a kind with many variants comes up no more
    // often than one with a few.
    std::string family;
};

// One kind of effect and the indexes of its effects in effectTable().
struct EffectFamily {
    std::string name;
    std::vector<int> effects;
};

// How many effects there are; option values 0..127 name them (68 twice).
constexpr int kEffectCount = 127;

// The effect index that means no effect: the shown picture alone.
constexpr int kStill = -1;

// Every effect, each one different; kEffectCount of them.
const std::vector<Effect>& effectTable();

// Every family, in the order its first effect appears in effectTable();
// each effect is in exactly one.
const std::vector<EffectFamily>& effectFamilies();

// The vertex shader every effect shares: one attribute, aPos, the corners
// of a quad over the viewport in -1..1.
const std::string& effectVertexShader();

// The full fragment shader of one effect body. Its uniforms: uOld, uNew
// (samplers on texture units 0 and 1), uProgress (0..1), uSize (the
// viewport in pixels), uBg (the background, RGBA 0..1), and for each
// picture its view (uOldPlaced / uNewPlaced: the placed rectangle in uv
// units, x, y, width, height, all 0 for none; uOldView / uNewView: the
// part of it shown, as fractions of it; uOldTexel / uNewTexel: one texel
// of the frame in uv units). A() and friends look through the views; built
// without `views`, they sample the frames as they are and the view
// uniforms are unused, which a software renderer draws markedly faster.
// With `mipmaps` the pictures' textures have them, and pictures drawn
// small are filtered through them; without, through a box of samples.
std::string effectFragmentShader(std::string_view body, bool views = true, bool mipmaps = false);

// The body that shows the old picture alone (effect kStill).
const std::string& stillShaderBody();

} // namespace parvell::show
