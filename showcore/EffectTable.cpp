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
    {"circle", "radius(uv)"},
    {"diamond", "abs(uv.x - 0.5) + abs(uv.y - 0.5)"},
    {"box", "max(abs(uv.x - 0.5), abs(uv.y - 0.5)) * 2.0"},
    // The star's inner corners are 0.45 of its points' distance: at 1
    // they reach the screen's corners, so the whole screen is inside.
    {"star", "star(centred(uv)) * 0.45 / length(vec2(aspect, 1.0) * 0.5)"},
    {"cross", "min(abs(uv.x - 0.5), abs(uv.y - 0.5)) * 2.0"},
};

// The body of a hard-edged effect: the new picture where `shape` (an
// expression of uv) is below P, the old one elsewhere, with the edge made
// soft over about a pixel. The shape is looked at in four points of a
// rotated grid spread a little wider than the pixel, so every edge, at any
// angle and wherever it falls between pixel centres, leaves at least one
// pixel that blends the two; sampling the shape rather than measuring its
// slope keeps seams (fract, atan, floor) and corners free of artefacts.
std::string edged(std::string_view shape) {
    return fill("#define SHAPE(uv) ($S)\n"
                "vec2 q0 = clamp(uv + px * vec2(-0.6, -0.2), 0.0, 1.0);\n"
                "vec2 q1 = clamp(uv + px * vec2(-0.2, 0.6), 0.0, 1.0);\n"
                "vec2 q2 = clamp(uv + px * vec2(0.2, -0.6), 0.0, 1.0);\n"
                "vec2 q3 = clamp(uv + px * vec2(0.6, 0.2), 0.0, 1.0);\n"
                "return mix(A(uv), B(uv), "
                "share(vec4(SHAPE(q0), SHAPE(q1), SHAPE(q2), SHAPE(q3))));",
                {{"$S", shape}});
}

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
    // The pictures ease into the background and out of it again, fading
    // fastest at the middle, so that the flat colour alone is a glimpse
    // rather than a pause.
    add("Fade through background", "float t = 1.0 - abs(p * 2.0 - 1.0);\n"
                                   "return mix(p < 0.5 ? A(uv) : B(uv), uBg, t * t * t);");
    add("Fade through white",
        "vec4 k = vec4(1.0);\n"
        "return p < 0.5 ? mix(A(uv), k, p * 2.0) : mix(k, B(uv), p * 2.0 - 1.0);");

    // Hard and soft wipes in eight directions.
    family = "wipes";
    for (const auto& d : kDirections)
        add(arg("Wipe %1", d.name), edged(d.along));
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
    add("Barn doors open sideways", edged("abs(uv.x - 0.5) * 2.0"));
    add("Barn doors close sideways", edged("1.0 - abs(uv.x - 0.5) * 2.0"));
    add("Barn doors open up and down", edged("abs(uv.y - 0.5) * 2.0"));
    add("Barn doors close up and down", edged("1.0 - abs(uv.y - 0.5) * 2.0"));
    add("Diagonal barn doors", edged("abs(uv.x - uv.y)"));
    add("Diagonal barn doors, other way", edged("abs(uv.x + uv.y - 1.0)"));

    // Blinds and slats.
    family = "blinds";
    // Each count opens differently, so that the three read apart: four
    // one after another from the first, eight all at once, sixteen each at
    // its own moment.
    const std::pair<int, const char*> blinds[] = {
        {4, "fract($T) * 0.5 + floor($T) / 6.0"},
        {8, "fract($T)"},
        {16, "fract($T) * 0.6 + hash(vec2(floor($T), 3.7)) * 0.4"},
    };
    for (const auto& [n, shape] : blinds)
        add(arg("Horizontal blinds, %1", n),
            edged(fill(shape, {{"$T", fill("uv.y * $N", {{"$N", floatLiteral(n)}})}})));
    for (const auto& [n, shape] : blinds)
        add(arg("Vertical blinds, %1", n),
            edged(fill(shape, {{"$T", fill("uv.x * $N", {{"$N", floatLiteral(n)}})}})));
    for (int n : {6, 12})
        add(arg("Horizontal slats, %1", n),
            edged(fill("abs(fract(uv.y * $N) - 0.5) * 2.0", {{"$N", floatLiteral(n)}})));
    for (int n : {6, 12})
        add(arg("Vertical slats, %1", n),
            edged(fill("abs(fract(uv.x * $N) - 0.5) * 2.0", {{"$N", floatLiteral(n)}})));
    add("Diagonal blinds", edged("fract((uv.x + uv.y) * 4.0)"));
    add("Diagonal blinds, other way", edged("fract((uv.x - uv.y + 1.0) * 4.0)"));

    // Checkerboards: squares filling in two turns, and staggered rows.
    family = "checkerboards";
    // Squares fill from their left side, the even ones in the first half,
    // the odd ones in the second.
    for (int n : {4, 8, 16})
        add(arg("Checkerboard, %1", n),
            edged(fill("(fract(uv.x * $K) + mod(floor(uv.x * $K) + floor(uv.y * $N), 2.0)) * 0.5",
                       {{"$K", "floor($N * aspect + 0.5)"}, {"$N", floatLiteral(n)}})));
    for (int i = 0; i < 4; ++i)
        add(arg("Checker wipe %1", kDirections[i].name),
            edged(fill("($S * 8.0 + mod(floor(uv.x * 8.0) + floor(uv.y * 8.0), 2.0)) / 9.0",
                       {{"$S", kDirections[i].along}})));

    // Iris shapes opening from and closing to the centre.
    family = "irises";
    for (const auto& s : kShapes) {
        add(arg("Iris %1 out", s.name), edged(s.distance));
        add(arg("Iris %1 in", s.name), edged(arg("1.0 - (%1)", s.distance)));
    }
    add("Soft iris circle",
        "vec2 c = (uv - 0.5) * vec2(aspect, 1.0);\n"
        "float r = length(c) / length(vec2(aspect, 1.0) * 0.5);\n"
        "float w = 0.15;\n"
        "return mix(B(uv), A(uv), smoothstep(p * (1.0 + w) - w, p * (1.0 + w), r));");

    // Clock and radial wipes: an angle turned into 0..1.
    family = "clock wipes";
    add("Clock wipe", edged("turn(centred(uv))"));
    add("Clock wipe backwards", edged("1.0 - turn(centred(uv))"));
    add("Clock wipe from three", edged("fract(turn(centred(uv)) + 0.75)"));
    add("Clock wipe backwards from six", edged("1.0 - fract(turn(centred(uv)) + 0.5)"));
    add("Two-blade clock wipe", edged("fract(turn(centred(uv)) * 2.0)"));
    add("Four-blade clock wipe", edged("fract(turn(centred(uv)) * 4.0)"));
    add("Fan sweep from the top", edged("atan((uv.x - 0.5) * aspect, uv.y) / PI + 0.5"));
    add("Fan opening from the top", edged("abs(atan((uv.x - 0.5) * aspect, uv.y)) / (PI * 0.5)"));
    add("Fan opening from the bottom",
        edged("abs(atan((uv.x - 0.5) * aspect, 1.0 - uv.y)) / (PI * 0.5)"));
    const std::pair<const char*, const char*> corners[] = {{"top left", "vec2(0.0, 0.0)"},
                                                           {"top right", "vec2(1.0, 0.0)"},
                                                           {"bottom left", "vec2(0.0, 1.0)"},
                                                           {"bottom right", "vec2(1.0, 1.0)"}};
    for (const auto& [name, corner] : corners)
        add(arg("Radial wipe from the %1", name),
            edged(fill("atan(abs(uv.y - $C.y), abs(uv.x - $C.x) * aspect) / (PI * 0.5)",
                       {{"$C", corner}})));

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
                   "return mix(A(uv), newSmall(q, p), onPicture(q, p));");
    add("Zoom out", "if (p >= 1.0) return B(uv);\n"
                    "vec2 q = (uv - 0.5) / (1.0 - p) + 0.5;\n"
                    "return mix(B(uv), oldSmall(q, 1.0 - p), onPicture(q, 1.0 - p));");
    // The old picture rushes at the viewer and fades while the new one
    // comes up from the distance through its middle, its frame melting
    // into the old picture until it fills the screen: no frame of
    // background, and nothing of the new picture past its own edges.
    add("Zoom through",
        "vec2 a = (uv - 0.5) / (1.0 + 2.0 * p) + 0.5;\n"
        "vec2 b = (uv - 0.5) / (0.8 + 0.2 * p) + 0.5;\n"
        "vec2 edge = min(b, 1.0 - b);\n"
        "float w = smoothstep(-0.02, 0.45 * (1.0 - p) + 1e-4, min(edge.x, edge.y));\n"
        "return mix(Af(a), Bf(b), smoothstep(0.0, 0.7, p) * w);");
    for (const auto& [name, corner] : corners)
        add(arg("Zoom in from the %1", name),
            fill("if (p <= 0.0) return A(uv);\n"
                 "vec2 q = $C + (uv - $C) / p;\n"
                 "return mix(A(uv), newSmall(q, p), onPicture(q, p));",
                 {{"$C", corner}}));

    // Rotations and flips.
    family = "turns and flips";
    // The spins and the turn keep to their picture: past its turned edges
    // the other picture shows, blended over about a pixel.
    add("Spin in", "if (p <= 0.0) return A(uv);\n"
                   "vec2 q = rot((1.0 - p) * 2.0 * PI, centred(uv)) / p;\n"
                   "q = q / vec2(aspect, 1.0) + 0.5;\n"
                   "return mix(A(uv), newSmall(q, p), onPicture(q, p));");
    add("Spin out", "if (p >= 1.0) return B(uv);\n"
                    "vec2 q = rot(-p * 2.0 * PI, centred(uv)) / (1.0 - p);\n"
                    "q = q / vec2(aspect, 1.0) + 0.5;\n"
                    "return mix(B(uv), oldSmall(q, 1.0 - p), onPicture(q, 1.0 - p));");
    add("Turn and fade",
        "float zoom = 1.0 / (1.0 - 0.5 * p);\n"
        "vec2 q = rot(p * PI * 0.5, centred(uv)) / zoom / vec2(aspect, 1.0) + 0.5;\n"
        "vec4 turned = mix(B(uv), oldSmall(q, zoom), onPicture(q, zoom));\n"
        "return mix(turned, B(uv), p);");
    // Only the circle that fits on the screen swirls, turning most at its
    // centre and not at all at its rim: every point stays on the screen,
    // so nothing past the pictures' edges is ever looked at.
    addTo("distortions", "Swirl",
          "vec2 c = centred(uv);\n"
          "float k = max(0.0, 1.0 - length(c) / (0.5 * min(aspect, 1.0)));\n"
          "vec2 q = rot(sin(p * PI) * 5.0 * k * k, c) / vec2(aspect, 1.0) + 0.5;\n"
          "return mix(Ac(q), Bc(q), p);");
    // The screen is a card turned over about its middle in perspective,
    // the new picture on its back, lifted off the new picture lying in its
    // shadow beneath: the card narrows with its far edge shrinking, and on
    // edge at the middle it leaves the shaded picture, never an empty
    // screen. f runs -1..1 across the turning direction; the eye is D
    // half-widths in front of the card.
    const std::string flip =
        "float c = cos(p * PI), s = sin(p * PI), D = 3.0;\n"
        "vec2 f = (uv - 0.5) * 2.0;\n"
        "if (abs(c) < 1e-4) c = 1e-4;\n"
        "float w = c * D - f.$X * s;\n"
        // The point of the card under this pixel, in -1..1 each way, and
        // the card's magnification there.
        "float u = f.$X * D / w;\n"
        "float near = w / (c * D);\n"
        "float v = f.$Y / near;\n"
        "vec4 under = vec4(B(uv).rgb * 0.45, 1.0);\n"
        "if (near <= 0.0) return under;\n"
        // Distances to the card's edges in screen pixels: the sides across
        // the squeeze, the slanted top and bottom square to their slant.
        "float across = abs(c) * near * near;\n"
        "float side = (1.0 - abs(u)) * across * $L * 0.5;\n"
        "float slant = s * $M / (abs(c) * D * $L);\n"
        "float rim = (1.0 - abs(v)) * near * $M * 0.5 / sqrt(1.0 + slant * slant);\n"
        "float cover = smoothstep(-1.5, 0.0, min(side, rim));\n"
        // The back is seen from behind: its picture runs the other way.
        "vec2 t = (vec2(c > 0.0 ? u : -u, v) * 0.5 + 0.5)$S;\n"
        "vec4 face = c > 0.0 ? oldSmall(t, min(across, 1.0)) : newSmall(t, min(across, 1.0));\n"
        "return mix(under, face, cover);";
    add("Card flip",
        fill(flip, {{"$X", "x"}, {"$Y", "y"}, {"$L", "uSize.x"}, {"$M", "uSize.y"}, {"$S", ""}}));
    add("Card flip up",
        fill(flip,
             {{"$X", "y"}, {"$Y", "x"}, {"$L", "uSize.y"}, {"$M", "uSize.x"}, {"$S", ".yx"}}));

    // Pixelation.
    family = "distortions";
    const std::string blocks = "float b = max(1.0, floor(sin(p * PI) * $K + 0.5));\n"
                               "vec2 cell = floor(uv * uSize / b);\n"
                               "vec2 q = (cell * b + b * 0.5) / uSize;\n";
    add("Pixelate", fill(blocks + "return p < 0.5 ? Af(q) : Bf(q);", {{"$K", "48.0"}}));
    add("Pixelate and fade", fill(blocks + "return mix(Af(q), Bf(q), p);", {{"$K", "48.0"}}));
    addTo("dissolves", "Mosaic dissolve",
          fill(blocks + "return hash(cell) < P ? Bf(q) : Af(q);", {{"$K", "32.0"}}));

    // Ripples and waves.
    family = "distortions";
    add("Ripple", "vec2 c = (uv - 0.5) * vec2(aspect, 1.0);\n"
                  "float a = sin(p * PI) * 0.03;\n"
                  "vec2 q = uv + normalize(c + 1e-6) * sin(length(c) * 40.0 - p * 30.0) * a;\n"
                  "return mix(Af(q), Bf(q), p);");
    // A drop falls in the middle: a wave runs out past the corners with
    // rings trailing behind it that calm as the change ends, and the new
    // picture wells up softly behind the wave.
    add("Water drop",
        "float d = p * 1.3 - radius(uv);\n"
        "float wave = d > 0.0 ? sin(d * 45.0) * exp(-d * 4.0) * (1.0 - p) : 0.0;\n"
        "vec2 q = uv + normalize(centred(uv) + 1e-6) / vec2(aspect, 1.0) * wave * 0.04;\n"
        "vec4 c = mix(Af(q), Bf(q), smoothstep(0.0, 0.25, d));\n"
        "return vec4(min(c.rgb + 0.25 * max(wave, 0.0), 1.0), c.a);");
    add("Horizontal waves", "float a = sin(p * PI) * 0.03;\n"
                            "vec2 q = uv + vec2(sin(uv.y * 25.0 + p * 12.0) * a, 0.0);\n"
                            "return mix(Af(q), Bf(q), p);");
    add("Vertical waves", "float a = sin(p * PI) * 0.03;\n"
                          "vec2 q = uv + vec2(0.0, sin(uv.x * 25.0 + p * 12.0) * a);\n"
                          "return mix(Af(q), Bf(q), p);");
    addTo("wipes", "Wavy wipe down",
          edged("uv.y * 0.9 + 0.1 * (0.5 + 0.5 * sin(uv.x * 6.0 * PI))"));
    addTo("wipes", "Zigzag wipe right",
          edged("uv.x * 0.9 + 0.1 * abs(fract(uv.y * 10.0) - 0.5) * 2.0"));

    // Odds and ends.
    addTo("clock wipes", "Spiral wipe",
          edged("(floor(radius(uv) * 4.0 - turn(centred(uv))) + turn(centred(uv)) + 1.0) / 5.0"));
    addTo("wipes", "Light wipe",
          // Brightness decides when a pixel goes, but all are gone by 0.95
          // of the eased progress, before its slow end could leave the
          // brightest lingering as a ghost.
          edged("0.6 * dot(A(uv).rgb, vec3(0.299, 0.587, 0.114)) + 0.35 * uv.y"));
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
          edged("length(fract(uv * vec2(floor(8.0 * aspect + 0.5), 8.0)) - 0.5) / 0.7072"));
    addTo("wipes", "Noisy wipe right", edged("0.75 * uv.x + 0.25 * hash(floor(uv * uSize / 2.0))"));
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

std::string effectFragmentShader(std::string_view body, bool views, bool mipmaps) {
    static const std::string prelude =
        "#ifdef GL_ES\n"
        "precision highp float;\n"
        "#endif\n"
        "uniform sampler2D uOld;\n"
        "uniform sampler2D uNew;\n"
        "uniform float uProgress;\n"
        "uniform vec2 uSize;\n"
        "uniform vec4 uBg;\n"
        // Where each picture lies on its frame and the part of it shown,
        // in uv units (x, y, width, height); a zero width leaves the frame
        // as it is. uOldTexel and uNewTexel are one texel of each frame.
        "uniform vec4 uOldPlaced;\n"
        "uniform vec4 uOldView;\n"
        "uniform vec2 uOldTexel;\n"
        "uniform vec4 uNewPlaced;\n"
        "uniform vec4 uNewView;\n"
        "uniform vec2 uNewTexel;\n"
        "varying vec2 vUv;\n"
        "const float PI = 3.14159265358979;\n"
        "float p;\n"
        "float P;\n"
        "float aspect;\n"
        "vec2 px;\n"
        "bool inside(vec2 q) { return q.x >= 0.0 && q.y >= 0.0 && q.x <= 1.0 && q.y <= 1.0; }\n"
        // A point of the placed rectangle looks at the same point of the
        // view instead; the rest of the frame (background, letterbox)
        // stays put. Samples stay half a texel inside the rectangle, so
        // that filtering never blends in the background around it.
        "#ifdef PARVELL_VIEWS\n"
        "vec2 viewed(vec2 q, vec4 placed, vec4 view, vec2 texel) {\n"
        "    if (placed.z <= 0.0 || placed.w <= 0.0) return q;\n"
        "    vec2 f = (q - placed.xy) / placed.zw;\n"
        "    if (f.x < 0.0 || f.y < 0.0 || f.x > 1.0 || f.y > 1.0) return q;\n"
        "    vec2 s = placed.xy + (view.xy + f * view.zw) * placed.zw;\n"
        "    return clamp(s, placed.xy + 0.5 * texel, placed.xy + placed.zw - 0.5 * texel); }\n"
        "#else\n"
        "vec2 viewed(vec2 q, vec4 placed, vec4 view, vec2 texel) { return q; }\n"
        "#endif\n"
        // Sharp: the bias keeps every sample on the full-size picture even
        // where the coordinates jump (pixelation, folds), which would
        // otherwise pick a blurred smaller level of a mipmapped texture.
        "vec4 oldAt(vec2 q) {\n"
        "    return texture2D(uOld, viewed(q, uOldPlaced, uOldView, uOldTexel), -32.0); }\n"
        "vec4 newAt(vec2 q) {\n"
        "    return texture2D(uNew, viewed(q, uNewPlaced, uNewView, uNewTexel), -32.0); }\n"
        // A picture drawn `zoom` times its size, filtered for that size so
        // that fine lines shrink into their shade instead of breaking into
        // dots: the texture's mipmaps where it has them, else a box of
        // samples as wide as a pixel of the screen covers. Points past the
        // edges look at the edge, for onPicture() to blend away.
        "#ifdef PARVELL_MIPMAPS\n"
        "vec4 shrunk(sampler2D s, vec2 q, float zoom, vec4 placed, vec4 view, vec2 texel) {\n"
        "    return texture2D(s, viewed(clamp(q, 0.0, 1.0), placed, view, texel)); }\n"
        "#else\n"
        "vec4 shrunk(sampler2D s, vec2 q, float zoom, vec4 placed, vec4 view, vec2 texel) {\n"
        "    if (zoom >= 1.0) return texture2D(s, viewed(clamp(q, 0.0, 1.0), placed, view, "
        "texel));\n"
        "    vec2 d = px / (4.0 * zoom);\n"
        "    vec4 sum = vec4(0.0);\n"
        "    for (int i = 0; i < 4; ++i)\n"
        "        for (int j = 0; j < 4; ++j) {\n"
        "            vec2 t = clamp(q + (vec2(float(i), float(j)) - 1.5) * d, 0.0, 1.0);\n"
        "            sum += texture2D(s, viewed(t, placed, view, texel));\n"
        "        }\n"
        "    return sum / 16.0; }\n"
        "#endif\n"
        "vec4 oldSmall(vec2 q, float zoom) {\n"
        "    return shrunk(uOld, q, zoom, uOldPlaced, uOldView, uOldTexel); }\n"
        "vec4 newSmall(vec2 q, float zoom) {\n"
        "    return shrunk(uNew, q, zoom, uNewPlaced, uNewView, uNewTexel); }\n"
        // How much of the screen's pixel at q (a point of a picture drawn
        // `zoom` times its size) lies on that picture: its distance to the
        // nearest edge in screen pixels, ramped over a pixel and a half so
        // that neighbours never jump from one picture to the other. The
        // ramp ends on the edge, so a picture filling the screen keeps its
        // outermost pixels whole.
        "float onPicture(vec2 q, float zoom) {\n"
        "    vec2 e = min(q, 1.0 - q) * uSize * zoom;\n"
        "    return smoothstep(-1.5, 0.0, min(e.x, e.y)); }\n"
        "vec4 A(vec2 q) { return inside(q) ? oldAt(q) : uBg; }\n"
        "vec4 B(vec2 q) { return inside(q) ? newAt(q) : uBg; }\n"
        // The frames fill the screen, background and all, so a distorted
        // look past an edge folds back into the picture instead of showing
        // background that is not there.
        "vec2 fold(vec2 q) { return clamp(1.0 - abs(1.0 - abs(q)), 0.0, 1.0); }\n"
        "vec4 Af(vec2 q) { return oldAt(fold(q)); }\n"
        "vec4 Bf(vec2 q) { return newAt(fold(q)); }\n"
        // Looks that never mean to leave the picture, kept on it against
        // rounding.
        "vec4 Ac(vec2 q) { return oldAt(clamp(q, 0.0, 1.0)); }\n"
        "vec4 Bc(vec2 q) { return newAt(clamp(q, 0.0, 1.0)); }\n"
        "float share(vec4 shape) { return dot(step(shape, vec4(P)), vec4(0.25)); }\n"
        "vec2 centred(vec2 q) { return (q - 0.5) * vec2(aspect, 1.0); }\n"
        "float radius(vec2 q) { return length(centred(q)) / length(vec2(aspect, 1.0) * 0.5); }\n"
        "float turn(vec2 c) { return fract(atan(c.x, -c.y) / (2.0 * PI) + 1.0); }\n"
        // 1 on the outline of a five-pointed star with straight edges, its
        // points 1 from the centre (the first straight up) and its inner
        // corners 0.45: the angle folded into one half-point, where the
        // outline is a straight line.
        "float star(vec2 c) {\n"
        "    float a = mod(atan(c.x, -c.y), 0.4 * PI);\n"
        "    float f = 0.2 * PI - abs(a - 0.2 * PI);\n"
        "    return length(c) * (cos(f) + 2.4042 * sin(f)); }\n"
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
        "    px = 1.0 / uSize;\n"
        "    gl_FragColor = effect(vUv);\n"
        "}\n";
    std::string source;
    source.reserve(prelude.size() + body.size() + 64);
    if (views)
        source += "#define PARVELL_VIEWS 1\n";
    if (mipmaps)
        source += "#define PARVELL_MIPMAPS 1\n";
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
