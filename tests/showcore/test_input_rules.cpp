#include "showcore/InputRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace parvell::show;

namespace {

using Surface = InputRules::Surface;

Input key() {
    return {InputKind::Key};
}
Input escape() {
    return {InputKind::EscapeKey};
}
Input button() {
    return {InputKind::Button};
}
Input wheel() {
    return {InputKind::Wheel};
}
Input move(int x, int y) {
    return {InputKind::PointerMove, x, y};
}

struct Step {
    Input input;
    bool ends;
};

struct InputCase {
    const char* name;
    Surface surface;
    std::vector<Step> steps;         // given to one InputRules in turn
    std::optional<Input> start = {}; // where the shell says the pointer starts
};

class InputRulesTable : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputRulesTable, EndsTheShowExactlyWhenTheTableSays) {
    InputRules rules(GetParam().surface);
    if (GetParam().start)
        rules.pointerStartsAt(GetParam().start->x, GetParam().start->y);
    for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
        const Step& step = GetParam().steps[i];
        EXPECT_EQ(rules.endsShow(step.input), step.ends) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, InputRulesTable,
    ::testing::Values(
        // Full screen: any key, button or wheel at once, before any move.
        InputCase{"FullScreenKey", Surface::FullScreen, {{key(), true}}},
        InputCase{"FullScreenEscape", Surface::FullScreen, {{escape(), true}}},
        InputCase{"FullScreenButton", Surface::FullScreen, {{button(), true}}},
        InputCase{"FullScreenWheel", Surface::FullScreen, {{wheel(), true}}},
        InputCase{"FullScreenKeyAfterMoves",
                  Surface::FullScreen,
                  {{move(10, 10), false}, {move(12, 10), false}, {key(), true}}},
        // The first move, however far from anything, only says where the
        // pointer is.
        InputCase{"FirstMoveSetsTheOrigin",
                  Surface::FullScreen,
                  {{move(5000, 4000), false}, {move(5000, 4000), false}}},
        // Where the shell says the pointer starts, the first move counts:
        // one far from there (moves merged while the show was starting)
        // ends the show, and the window's own move where it appeared
        // does not.
        InputCase{"FirstMoveFarFromTheStartEnds",
                  Surface::FullScreen,
                  {{move(700, 700), true}},
                  move(500, 500)},
        InputCase{"MovesNearTheStartStay",
                  Surface::FullScreen,
                  {{move(500, 500), false}, {move(503, 503), false}, {move(505, 504), true}},
                  move(500, 500)},
        // Up to the tolerance in all stays; one pixel past it ends.
        InputCase{"WithinAndPastTheTolerance",
                  Surface::FullScreen,
                  {{move(500, 500), false},
                   {move(508, 500), false},
                   {move(500, 492), false},
                   {move(496, 504), false},
                   {move(505, 504), true}}},
        // Measured from where the pointer first was, not from the last move.
        InputCase{"DriftCountsFromTheOrigin",
                  Surface::FullScreen,
                  {{move(100, 100), false},
                   {move(103, 100), false},
                   {move(106, 100), false},
                   {move(109, 100), true}}},
        // Horizontal plus vertical: 5 and 5 is past 8, though the straight
        // line is about 7.
        InputCase{"DiagonalAddsBothWays",
                  Surface::FullScreen,
                  {{move(0, 0), false}, {move(4, 4), false}, {move(5, 5), true}}},
        // Screens left of or above the primary one have negative positions.
        InputCase{"NegativePositions",
                  Surface::FullScreen,
                  {{move(-1920, -10), false}, {move(-1915, -12), false}, {move(-1911, -10), true}}},
        // In a window only Escape closes: keys, buttons, the wheel and moves
        // of any length do nothing.
        InputCase{"WindowOnlyEscape",
                  Surface::Window,
                  {{key(), false},
                   {button(), false},
                   {wheel(), false},
                   {move(0, 0), false},
                   {move(900, 700), false},
                   {move(-900, 0), false},
                   {escape(), true}}},
        InputCase{"WindowEscapeAtOnce", Surface::Window, {{escape(), true}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
