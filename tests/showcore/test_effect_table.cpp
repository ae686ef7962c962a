#include "showcore/EffectChoice.h"
#include "showcore/EffectTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace parvell::show;

namespace {

// The option value stored in a project names an effect by its place in
// the table, so the order is part of every saved project and built show.
TEST(EffectTable, KeepsTheOrderSavedProjectsNameEffectsBy) {
    const auto& effects = effectTable();
    ASSERT_EQ(int(effects.size()), kEffectCount);
    const std::pair<int, const char*> pinned[] = {
        {0, "Cross fade"},       {4, "Wipe right"},
        {12, "Soft wipe right"}, {20, "Push right"},
        {32, "Uncover right"},   {40, "Barn doors open sideways"},
        {58, "Checkerboard, 4"}, {67, "Iris diamond out"},
        {68, "Iris diamond in"}, {126, "Staggered bands down"},
    };
    for (const auto& [index, name] : pinned)
        EXPECT_EQ(effects[std::size_t(index)].name, name) << index;
}

// Names and bodies are made from patterns; a placeholder left in one would
// name two effects alike or fail to compile on every driver.
TEST(EffectTable, EveryEffectHasItsOwnNameAndAFilledInBody) {
    std::set<std::string> names, bodies;
    for (const auto& e : effectTable()) {
        SCOPED_TRACE(e.name);
        EXPECT_FALSE(e.name.empty());
        EXPECT_EQ(e.name.find('%'), std::string::npos);
        EXPECT_EQ(e.body.find('$'), std::string::npos);
        EXPECT_NE(e.body.find("return"), std::string::npos);
        names.insert(e.name);
        bodies.insert(e.body);
    }
    EXPECT_EQ(int(names.size()), kEffectCount);
    EXPECT_EQ(int(bodies.size()), kEffectCount);
}

// The one GLSL source both engines compile: the language every OpenGL 2.0
// driver takes, with no version line that an ES or a compatibility
// context would read differently.
TEST(EffectTable, ShadersAreGlsl110WithTheBodyInside) {
    const std::string fragment = effectFragmentShader(effectTable()[5].body);
    const std::string vertex = effectVertexShader();
    for (const std::string* source : {&vertex, &fragment}) {
        EXPECT_EQ(source->find("#version"), std::string::npos);
        EXPECT_EQ(source->find("texture("), std::string::npos);
    }
    EXPECT_NE(vertex.find("attribute vec2 aPos;"), std::string::npos);
    EXPECT_NE(fragment.find("vec4 effect(vec2 uv) {\n" + effectTable()[5].body + "\n}"),
              std::string::npos);
    // What GlRenderer sets.
    for (const char* uniform :
         {"uniform sampler2D uOld;", "uniform sampler2D uNew;", "uniform float uProgress;",
          "uniform vec2 uSize;", "uniform vec4 uBg;"})
        EXPECT_NE(fragment.find(uniform), std::string::npos) << uniform;
}

TEST(EffectChoice, OptionValuesMapToEffects) {
    std::mt19937 rng(7);
    std::set<int> used;
    for (int t = 0; t <= 127; ++t) {
        const int e = effectForTransition(t, rng);
        ASSERT_GE(e, 0) << t;
        ASSERT_LT(e, kEffectCount) << t;
        used.insert(e);
    }
    // 68 repeats 67, so 128 positions cover the 127 effects exactly.
    EXPECT_EQ(int(used.size()), kEffectCount);
    EXPECT_EQ(effectForTransition(68, rng), 67);
    EXPECT_EQ(effectForTransition(69, rng), 68);
    for (int cut : {-1, 129, 130, -5, 1000, INT32_MIN, INT32_MAX})
        EXPECT_EQ(effectForTransition(cut, rng), kStill) << cut;
}

TEST(EffectChoice, LengthIsAThirdOfTheShowTimeWithinBounds) {
    const std::pair<int, int> cases[] = {{1, 400},  {0, 400},   {-7, 400},   {INT32_MIN, 400},
                                         {2, 666},  {3, 1000},  {4, 1333},   {5, 1666},
                                         {6, 2000}, {10, 2000}, {240, 2000}, {INT32_MAX, 2000}};
    for (const auto& [seconds, milliseconds] : cases)
        EXPECT_EQ(transitionMilliseconds(seconds), milliseconds) << seconds;
}

// A change draws from the generator as effectForTransition does, and its
// length is that of the effect drawn; the same seed gives the same changes.
TEST(EffectChoice, AChangeDrawsOnceAndLastsAsLongAsItsEffect) {
    for (const int transition : {0, 67, 68, 127, 128, 129, -1}) {
        SCOPED_TRACE(transition);
        std::mt19937 rng(11), sameRng(11);
        std::set<int> effects;
        for (int i = 0; i < 200; ++i) {
            const TransitionChoice choice = chooseTransition(transition, 2, rng);
            ASSERT_EQ(choice.effect, effectForTransition(transition, sameRng));
            ASSERT_EQ(choice.milliseconds, choice.effect < 0 ? 0 : transitionMilliseconds(2));
            ASSERT_TRUE(rng == sameRng) << "drew more than once";
            effects.insert(choice.effect);
        }
        if (transition == 128)
            EXPECT_GT(effects.size(), 80u) << "random changes should vary";
        else
            EXPECT_EQ(effects.size(), 1u);
    }
}

// Every effect belongs to one family, and Random's draw of a family
// first means a kind with few variants must still have more than one, or
// it could not be picked right after itself.
TEST(EffectTable, EveryEffectIsInOneFamilyOfSeveral) {
    std::map<int, int> seen;
    const auto& families = effectFamilies();
    EXPECT_GE(families.size(), 10u);
    for (const auto& f : families) {
        SCOPED_TRACE(f.name);
        EXPECT_GE(f.effects.size(), 2u);
        for (int e : f.effects) {
            ++seen[e];
            EXPECT_EQ(effectTable()[std::size_t(e)].family, f.name);
        }
    }
    EXPECT_EQ(int(seen.size()), kEffectCount);
    for (const auto& [effect, times] : seen)
        EXPECT_EQ(times, 1) << effect;
}

// Random: each kind of effect about as often as any other, whatever its
// number of variants; never the same effect twice running; two outputs of
// the generator per change, so a seed fixes the whole show.
TEST(EffectChoice, RandomDrawsFamiliesEvenlyAndNeverRepeats) {
    constexpr int kDraws = 28000;
    const auto& families = effectFamilies();
    std::map<std::string, int> perFamily;
    std::vector<int> sequence;
    std::mt19937 rng(2024), stepped(2024);
    int previous = kStill;
    for (int i = 0; i < kDraws; ++i) {
        const int e = effectForTransition(128, rng, previous);
        ASSERT_GE(e, 0);
        ASSERT_LT(e, kEffectCount);
        ASSERT_NE(e, previous) << "draw " << i;
        stepped.discard(2);
        ASSERT_TRUE(rng == stepped) << "draw " << i << " took other than two outputs";
        ++perFamily[effectTable()[std::size_t(e)].family];
        sequence.push_back(e);
        previous = e;
    }
    const double even = double(kDraws) / double(families.size());
    ASSERT_EQ(perFamily.size(), families.size());
    for (const auto& [name, count] : perFamily) {
        EXPECT_GT(count, even * 0.8) << name;
        EXPECT_LT(count, even * 1.2) << name;
    }

    std::mt19937 again(2024);
    previous = kStill;
    for (int i = 0; i < 500; ++i) {
        previous = effectForTransition(128, again, previous);
        ASSERT_EQ(previous, sequence[std::size_t(i)]) << "draw " << i;
    }
}

} // namespace
