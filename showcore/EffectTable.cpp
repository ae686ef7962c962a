#include "showcore/EffectTable.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace parvell::show {

namespace {

// A direction of travel: its name, the coordinate along it (0 where the
// movement starts, 1 where it ends) and its vector in uv units.
struct Direction {
    const char* name;
    const char* along;
    const char* vec;
};

const Direction kDirections[] = {
    {"right", "uv.x", "vec2(1.0, 0.0)"},
    {"left", "(1.0 - uv.x)", "vec2(-1.0, 0.0)"},
    {"down", "uv.y", "vec2(0.0, 1.0)"},
    {"up", "(1.0 - uv.y)", "vec2(0.0, -1.0)"},
    {"down-right", "((uv.x + uv.y) * 0.5)", "vec2(1.0, 1.0)"},
    {"down-left", "((1.0 - uv.x + uv.y) * 0.5)", "vec2(-1.0, 1.0)"},
    {"up-right", "((uv.x + 1.0 - uv.y) * 0.5)", "vec2(1.0, -1.0)"},
    {"up-left", "((2.0 - uv.x - uv.y) * 0.5)", "vec2(-1.0, -1.0)"},
};

// Puts each value in place of every occurrence of its key.
std::string fill(std::string text,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    for (const auto& [key, value] : values)
        for (auto at = text.find(key); at != std::string::npos;
             at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    return text;
}

// A name with its one variable part in place of "%1".
std::string arg(std::string_view pattern, std::string_view value) {
    return fill(std::string(pattern), {{"%1", value}});
}
std::string arg(std::string_view pattern, int value) {
    return arg(pattern, std::to_string(value));
}

// An integer as a GLSL float constant: GLSL 1.10 converts no int to float.
std::string floatLiteral(int n) {
    return std::to_string(n) + ".0";
}

// Shapes that grow from the centre, as a distance normalised to 0..1 over
// the screen, for the iris effects.
struct Shape {
    const char* name;
    const char* distance;
};

const Shape kShapes[] = {
    {"circle", "length(c) / length(vec2(aspect, 1.0) * 0.5)"},
    {"diamond", "abs(uv.x - 0.5) + abs(uv.y - 0.5)"},
    {"box", "max(abs(uv.x - 0.5), abs(uv.y - 0.5)) * 2.0"},
    {"star", "length(c) / length(vec2(aspect, 1.0) * 0.5) * (1.0 + 0.5 * (0.5 + 0.5 * "
             "cos(5.0 * atan(c.x, -c.y)))) / 1.5"},
    {"cross", "min(abs(uv.x - 0.5), abs(uv.y - 0.5)) * 2.0"},
};

std::vector<Effect> buildEffects() {
    std::vector<Effect> e;
    e.reserve(kEffectCount);
    // Each group below sets the family of the effects it adds; a few odd
    // ones name theirs where they are added.
    std::string family;
    auto add = [&](std::string name, std::string body) {
        e.push_back({std::move(name), std::move(body), family});
    };
    auto addTo = [&](const char* kind, std::string name, std::string body) {
        e.push_back({std::move(name), std::move(body), kind});
    };

    // Fades.
    family = "fades";
    add("Cross fade", "return mix(A(uv), B(uv), p);");
    add("Fade through black",
        "vec4 k = vec4(0.0, 0.0, 0.0, 1.0);\n"
        "return p < 0.5 ? mix(A(uv), k, p * 2.0) : mix(k, B(uv), p * 2.0 - 1.0);");
    add("Fade through background",
        "return p < 0.5 ? mix(A(uv), uBg, p * 2.0) : mix(uBg, B(uv), p * 2.0 - 1.0);");
    add("Fade through white",
        "vec4 k = vec4(1.0);\n"
        "return p < 0.5 ? mix(A(uv), k, p * 2.0) : mix(k, B(uv), p * 2.0 - 1.0);");

    // Hard and soft wipes in eight directions.
    family = "wipes";
    for (const auto& d : kDirections)
        add(arg("Wipe %1", d.name), fill("return pick($S < P, uv);", {{"$S", d.along}}));
    for (const auto& d : kDirections)
        add(arg("Soft wipe %1", d.name),
            fill("float w = 0.2;\n"
                 "float m = smoothstep(p * (1.0 + w) - w, p * (1.0 + w), $S);\n"
                 "return mix(B(uv), A(uv), m);",
                 {{"$S", d.along}}));

    // Movement: the new picture pushes the old one out, slides over it, or
    // the old one slides away from over the new one.
    family = "pushes";
    for (int i = 0; i < 4; ++i)
        add(arg("Push %1", kDirections[i].name),
            fill("vec2 q = uv - $D * p;\n"
                 "return inside(q) ? A(q) : B(uv - $D * (p - 1.0));",
                 {{"$D", kDirections[i].vec}}));
    family = "covers";
    for (const auto& d : kDirections)
        add(arg("Cover %1", d.name), fill("vec2 q = uv - $D * (p - 1.0);\n"
                                          "return inside(q) ? B(q) : A(uv);",
                                          {{"$D", d.vec}}));
    family = "uncovers";
    for (const auto& d : kDirections)
        add(arg("Uncover %1", d.name), fill("vec2 q = uv - $D * p;\n"
                                            "return inside(q) ? A(q) : B(uv);",
                                            {{"$D", d.vec}}));

    // Barn doors.
    family = "barn doors";
    add("Barn doors open sideways", "return pick(abs(uv.x - 0.5) * 2.0 < P, uv);");
    add("Barn doors close sideways", "return pick(abs(uv.x - 0.5) * 2.0 > 1.0 - P, uv);");
    add("Barn doors open up and down", "return pick(abs(uv.y - 0.5) * 2.0 < P, uv);");
    add("Barn doors close up and down", "return pick(abs(uv.y - 0.5) * 2.0 > 1.0 - P, uv);");
    add("Diagonal barn doors", "return pick(abs(uv.x - uv.y) < P, uv);");
    add("Diagonal barn doors, other way", "return pick(abs(uv.x + uv.y - 1.0) < P, uv);");

    // Blinds and slats.
    family = "blinds";
    for (int n : {4, 8, 16})
        add(arg("Horizontal blinds, %1", n),
            fill("return pick(fract(uv.y * $N) < P, uv);", {{"$N", floatLiteral(n)}}));
    for (int n : {4, 8, 16})
        add(arg("Vertical blinds, %1", n),
            fill("return pick(fract(uv.x * $N) < P, uv);", {{"$N", floatLiteral(n)}}));
    for (int n : {6, 12})
        add(arg("Horizontal slats, %1", n),
            fill("return pick(abs(fract(uv.y * $N) - 0.5) * 2.0 < P, uv);",
                 {{"$N", floatLiteral(n)}}));
    for (int n : {6, 12})
        add(arg("Vertical slats, %1", n),
            fill("return pick(abs(fract(uv.x * $N) - 0.5) * 2.0 < P, uv);",
                 {{"$N", floatLiteral(n)}}));
    add("Diagonal blinds", "return pick(fract((uv.x + uv.y) * 4.0) < P, uv);");
    add("Diagonal blinds, other way", "return pick(fract((uv.x - uv.y + 1.0) * 4.0) < P, uv);");

    // Checkerboards: squares filling in two turns, and staggered rows.
    family = "checkerboards";
    for (int n : {4, 8, 16})
        add(arg("Checkerboard, %1", n), fill("vec2 g = uv * vec2(floor($N * aspect + 0.5), $N);\n"
                                             "float odd = mod(floor(g.x) + floor(g.y), 2.0);\n"
                                             "float t = odd < 0.5 ? P * 2.0 : P * 2.0 - 1.0;\n"
                                             "return pick(fract(g.x) < t, uv);",
                                             {{"$N", floatLiteral(n)}}));
    for (int i = 0; i < 4; ++i)
        add(arg("Checker wipe %1", kDirections[i].name),
            fill("vec2 g = floor(uv * 8.0);\n"
                 "float odd = mod(g.x + g.y, 2.0);\n"
                 "return pick(($S * 8.0 + odd) / 9.0 < P, uv);",
                 {{"$S", kDirections[i].along}}));

    // Iris shapes opening from and closing to the centre.
    family = "irises";
    for (const auto& s : kShapes) {
        const std::string setup = arg("vec2 c = (uv - 0.5) * vec2(aspect, 1.0);\n"
                                      "float r = %1;\n",
                                      s.distance);
        add(arg("Iris %1 out", s.name), setup + "return pick(r < P, uv);");
        add(arg("Iris %1 in", s.name), setup + "return pick(r > 1.0 - P, uv);");
    }
    add("Soft iris circle",
        "vec2 c = (uv - 0.5) * vec2(aspect, 1.0);\n"
        "float r = length(c) / length(vec2(aspect, 1.0) * 0.5);\n"
        "float w = 0.15;\n"
        "return mix(B(uv), A(uv), smoothstep(p * (1.0 + w) - w, p * (1.0 + w), r));");

    // Clock and radial wipes: an angle turned into 0..1.
    family = "clock wipes";
    const std::string clock = "vec2 c = (uv - 0.5) * vec2(aspect, 1.0);\n"
                              "float f = fract(atan(c.x, -c.y) / (2.0 * PI) + 1.0);\n";
    add("Clock wipe", clock + "return pick(f < P, uv);");
    add("Clock wipe backwards", clock + "return pick(1.0 - f < P, uv);");
    add("Clock wipe from three", clock + "return pick(fract(f + 0.75) < P, uv);");
    add("Clock wipe backwards from six", clock + "return pick(1.0 - fract(f + 0.5) < P, uv);");
    add("Two-blade clock wipe", clock + "return pick(fract(f * 2.0) < P, uv);");
    add("Four-blade clock wipe", clock + "return pick(fract(f * 4.0) < P, uv);");
    add("Fan sweep from the top", "vec2 c = vec2((uv.x - 0.5) * aspect, uv.y);\n"
                                  "return pick(atan(c.x, c.y) / PI + 0.5 < P, uv);");
    add("Fan opening from the top", "vec2 c = vec2((uv.x - 0.5) * aspect, uv.y);\n"
                                    "return pick(abs(atan(c.x, c.y)) / (PI * 0.5) < P, uv);");
    add("Fan opening from the bottom", "vec2 c = vec2((uv.x - 0.5) * aspect, 1.0 - uv.y);\n"
                                       "return pick(abs(atan(c.x, c.y)) / (PI * 0.5) < P, uv);");
    const std::pair<const char*, const char*> corners[] = {{"top left", "vec2(0.0, 0.0)"},
                                                           {"top right", "vec2(1.0, 0.0)"},
                                                           {"bottom left", "vec2(0.0, 1.0)"},
                                                           {"bottom right", "vec2(1.0, 1.0)"}};
    for (const auto& [name, corner] : corners)
        add(arg("Radial wipe from the %1", name),
            fill("vec2 c = abs(uv - $C) * vec2(aspect, 1.0);\n"
                 "return pick(atan(c.y, c.x) / (PI * 0.5) < P, uv);",
                 {{"$C", corner}}));

    // Random blocks, dissolves and bars.
    family = "dissolves";
    for (int n : {8, 16, 32})
        add(arg("Random blocks, %1", n),
            fill("vec2 c = floor(uv * vec2(floor($N * aspect + 0.5), $N));\n"
                 "return pick(hash(c) < P, uv);",
                 {{"$N", floatLiteral(n)}}));
    add("Dissolve", "return pick(hash(floor(uv * uSize)) < P, uv);");
    add("Coarse dissolve", "return pick(hash(floor(uv * uSize / 4.0)) < P, uv);");
    add("Random horizontal bars",
        "return pick(hash(vec2(0.5, floor(uv.y * uSize.y / 4.0))) < P, uv);");
    add("Random vertical bars",
        "return pick(hash(vec2(floor(uv.x * uSize.x / 4.0), 0.5)) < P, uv);");

    // Zooms.
    family = "zooms";
    add("Zoom in", "if (p <= 0.0) return A(uv);\n"
                   "vec2 q = (uv - 0.5) / p + 0.5;\n"
                   "return inside(q) ? B(q) : A(uv);");
    add("Zoom out", "if (p >= 1.0) return B(uv);\n"
                    "vec2 q = (uv - 0.5) / (1.0 - p) + 0.5;\n"
                    "return inside(q) ? A(q) : B(uv);");
    add("Zoom through", "return mix(A((uv - 0.5) / (1.0 + p) + 0.5),\n"
                        "           B((uv - 0.5) / (0.5 + 0.5 * p) + 0.5), p);");
    for (const auto& [name, corner] : corners)
        add(arg("Zoom in from the %1", name), fill("if (p <= 0.0) return A(uv);\n"
                                                   "vec2 q = $C + (uv - $C) / p;\n"
                                                   "return inside(q) ? B(q) : A(uv);",
                                                   {{"$C", corner}}));

    // Rotations and flips.
    family = "turns and flips";
    add("Spin in", "if (p <= 0.0) return A(uv);\n"
                   "vec2 q = rot((1.0 - p) * 2.0 * PI, (uv - 0.5) * vec2(aspect, 1.0)) / p;\n"
                   "q = q / vec2(aspect, 1.0) + 0.5;\n"
                   "return inside(q) ? B(q) : A(uv);");
    add("Spin out", "if (p >= 1.0) return B(uv);\n"
                    "vec2 q = rot(-p * 2.0 * PI, (uv - 0.5) * vec2(aspect, 1.0)) / (1.0 - p);\n"
                    "q = q / vec2(aspect, 1.0) + 0.5;\n"
                    "return inside(q) ? A(q) : B(uv);");
    add("Turn and fade",
        "vec2 q = rot(p * PI * 0.5, (uv - 0.5) * vec2(aspect, 1.0)) * (1.0 - 0.5 * p);\n"
        "q = q / vec2(aspect, 1.0) + 0.5;\n"
        "return mix(A(q), B(uv), p);");
    addTo("distortions", "Swirl",
          "vec2 c = (uv - 0.5) * vec2(aspect, 1.0);\n"
          "float s = sin(p * PI) * 6.0 * max(0.0, 0.8 - length(c));\n"
          "vec2 q = rot(s, c) / vec2(aspect, 1.0) + 0.5;\n"
          "return mix(A(q), B(q), p);");
    add("Card flip", "float k = cos(p * PI);\n"
                     "vec2 q = vec2((uv.x - 0.5) / abs(k) + 0.5, uv.y);\n"
                     "if (!inside(q)) return uBg;\n"
                     "return k > 0.0 ? A(q) : B(q);");
    add("Card flip up", "float k = cos(p * PI);\n"
                        "vec2 q = vec2(uv.x, (uv.y - 0.5) / abs(k) + 0.5);\n"
                        "if (!inside(q)) return uBg;\n"
                        "return k > 0.0 ? A(q) : B(q);");

    // Pixelation.
    family = "distortions";
    const std::string blocks = "float b = max(1.0, floor(sin(p * PI) * $K + 0.5));\n"
                               "vec2 cell = floor(uv * uSize / b);\n"
                               "vec2 q = (cell * b + b * 0.5) / uSize;\n";
    add("Pixelate", fill(blocks + "return p < 0.5 ? A(q) : B(q);", {{"$K", "48.0"}}));
    add("Pixelate and fade", fill(blocks + "return mix(A(q), B(q), p);", {{"$K", "48.0"}}));
    addTo("dissolves", "Mosaic dissolve",
          fill(blocks + "return pick(hash(cell) < P, q);", {{"$K", "32.0"}}));

    // Ripples and waves.
    family = "distortions";
    add("Ripple", "vec2 c = (uv - 0.5) * vec2(aspect, 1.0);\n"
                  "float a = sin(p * PI) * 0.03;\n"
                  "vec2 q = uv + normalize(c + 1e-6) * sin(length(c) * 40.0 - p * 30.0) * a;\n"
                  "return mix(A(q), B(q), p);");
    add("Water drop", "vec2 c = (uv - 0.5) * vec2(aspect, 1.0);\n"
                      "float r = length(c) / length(vec2(aspect, 1.0) * 0.5);\n"
                      "float ring = exp(-pow((r - p) * 12.0, 2.0)) * sin(p * PI);\n"
                      "vec2 q = uv + normalize(c + 1e-6) * ring * 0.04;\n"
                      "return pick(r < P, q);");
    add("Horizontal waves", "float a = sin(p * PI) * 0.03;\n"
                            "vec2 q = uv + vec2(sin(uv.y * 25.0 + p * 12.0) * a, 0.0);\n"
                            "return mix(A(q), B(q), p);");
    add("Vertical waves", "float a = sin(p * PI) * 0.03;\n"
                          "vec2 q = uv + vec2(0.0, sin(uv.x * 25.0 + p * 12.0) * a);\n"
                          "return mix(A(q), B(q), p);");
    addTo("wipes", "Wavy wipe down",
          "return pick(uv.y * 0.9 + 0.1 * (0.5 + 0.5 * sin(uv.x * 6.0 * PI)) < P, uv);");
    addTo("wipes", "Zigzag wipe right",
          "return pick(uv.x * 0.9 + 0.1 * abs(fract(uv.y * 10.0) - 0.5) * 2.0 < P, uv);");

    // Odds and ends.
    addTo("clock wipes", "Spiral wipe",
          "vec2 c = (uv - 0.5) * vec2(aspect, 1.0);\n"
          "float r = length(c) / length(vec2(aspect, 1.0) * 0.5);\n"
          "float a = fract(atan(c.x, -c.y) / (2.0 * PI) + 1.0);\n"
          "float k = floor(r * 4.0 - a);\n"
          "return pick((k + a + 1.0) / 5.0 < P, uv);");
    addTo("wipes", "Light wipe",
          "float l = dot(A(uv).rgb, vec3(0.299, 0.587, 0.114));\n"
          "return pick(0.7 * l + 0.3 * uv.y < P, uv);");
    addTo("pushes", "Squeeze left",
          "float e = 1.0 - p;\n"
          "if (uv.x < e) return A(vec2(uv.x / e, uv.y));\n"
          "return B(vec2((uv.x - e) / max(p, 1e-6), uv.y));");
    addTo("pushes", "Squeeze up",
          "float e = 1.0 - p;\n"
          "if (uv.y < e) return A(vec2(uv.x, uv.y / e));\n"
          "return B(vec2(uv.x, (uv.y - e) / max(p, 1e-6)));");
    addTo("covers", "Interleaved strips",
          "float dir = mod(floor(uv.y * 8.0), 2.0) < 0.5 ? 1.0 : -1.0;\n"
          "vec2 q = uv - vec2(dir * (p - 1.0), 0.0);\n"
          "return inside(q) ? B(q) : A(uv);");
    addTo("checkerboards", "Circle grid",
          "vec2 g = uv * vec2(floor(8.0 * aspect + 0.5), 8.0);\n"
          "return pick(length(fract(g) - 0.5) / 0.7072 < P, uv);");
    addTo("wipes", "Noisy wipe right",
          "return pick(0.75 * uv.x + 0.25 * hash(floor(uv * uSize / 2.0)) < P, uv);");
    addTo("uncovers", "Split to the corners",
          "vec2 s = vec2(uv.x < 0.5 ? -1.0 : 1.0, uv.y < 0.5 ? -1.0 : 1.0);\n"
          "vec2 q = uv - s * p * 0.5;\n"
          "bool same = (q.x < 0.5 ? -1.0 : 1.0) == s.x && (q.y < 0.5 ? -1.0 : 1.0) == s.y;\n"
          "return same && inside(q) ? A(q) : B(uv);");
    addTo("covers", "Staggered bands down",
          "float i = floor(uv.x * 8.0);\n"
          "float t = clamp(p * 1.7 - i * 0.1, 0.0, 1.0);\n"
          "vec2 q = uv - vec2(0.0, t - 1.0);\n"
          "return inside(q) ? B(q) : A(uv);");
    return e;
}

} // namespace

const std::vector<Effect>& effectTable() {
    static const std::vector<Effect> effects = buildEffects();
    return effects;
}

const std::vector<EffectFamily>& effectFamilies() {
    static const std::vector<EffectFamily> families = [] {
        std::vector<EffectFamily> out;
        const auto& effects = effectTable();
        for (int i = 0; i < int(effects.size()); ++i) {
            const std::string& name = effects[std::size_t(i)].family;
            auto it = std::find_if(out.begin(), out.end(),
                                   [&](const EffectFamily& f) { return f.name == name; });
            if (it == out.end())
                it = out.insert(out.end(), EffectFamily{name, {}});
            it->effects.push_back(i);
        }
        return out;
    }();
    return families;
}

const std::string& effectVertexShader() {
    // No #version line: GLSL 1.10 on a desktop context, 1.00 on OpenGL ES,
    // the one language every OpenGL 2.0 driver takes, Mesa's and Windows'
    // compatibility contexts alike. The quad's top edge (y = 1) samples
    // t = 0, the first row uploaded: pictures go up top row first.
    static const std::string source = "attribute vec2 aPos;\n"
                                      "varying vec2 vUv;\n"
                                      "void main() {\n"
                                      "    vUv = vec2(aPos.x * 0.5 + 0.5, 0.5 - aPos.y * 0.5);\n"
                                      "    gl_Position = vec4(aPos, 0.0, 1.0);\n"
                                      "}\n";
    return source;
}

std::string effectFragmentShader(std::string_view body) {
    static const std::string prelude =
        "#ifdef GL_ES\n"
        "precision highp float;\n"
        "#endif\n"
        "uniform sampler2D uOld;\n"
        "uniform sampler2D uNew;\n"
        "uniform float uProgress;\n"
        "uniform vec2 uSize;\n"
        "uniform vec4 uBg;\n"
        "varying vec2 vUv;\n"
        "const float PI = 3.14159265358979;\n"
        "float p;\n"
        "float P;\n"
        "float aspect;\n"
        "bool inside(vec2 q) { return q.x >= 0.0 && q.y >= 0.0 && q.x <= 1.0 && q.y <= 1.0; }\n"
        "vec4 A(vec2 q) { return inside(q) ? texture2D(uOld, q) : uBg; }\n"
        "vec4 B(vec2 q) { return inside(q) ? texture2D(uNew, q) : uBg; }\n"
        "vec4 pick(bool toNew, vec2 q) { return toNew ? B(q) : A(q); }\n"
        "float hash(vec2 c) { return fract(sin(dot(c, vec2(12.9898, 78.233))) * 43758.5453); }\n"
        "vec2 rot(float a, vec2 v) { float s = sin(a), k = cos(a);\n"
        "    return vec2(k * v.x - s * v.y, s * v.x + k * v.y); }\n"
        "vec4 effect(vec2 uv);\n"
        "void main() {\n"
        // Eased here, once for every effect: movement that starts and
        // stops gently instead of jerking into and out of motion.
        "    p = clamp(uProgress, 0.0, 1.0);\n"
        "    p = p * p * (3.0 - 2.0 * p);\n"
        "    P = p * 1.002 - 0.001;\n"
        "    aspect = uSize.x / uSize.y;\n"
        "    gl_FragColor = effect(vUv);\n"
        "}\n";
    std::string source;
    source.reserve(prelude.size() + body.size() + 32);
    source += prelude;
    source += "vec4 effect(vec2 uv) {\n";
    source += body;
    source += "\n}\n";
    return source;
}

const std::string& stillShaderBody() {
    static const std::string body = "return A(uv);";
    return body;
}

} // namespace parvell::show
