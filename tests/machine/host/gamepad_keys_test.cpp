/*
 * Checks how a gamepad's state turns into typed keys. Each test builds PadState snapshots with
 * small helpers, feeds them to a PadKeys through next together with a time in seconds, and
 * compares the strings that come back. A PadKeys remembers the snapshots before, so the order of
 * the calls matters, and the table tests take a new one for each row. One table covers a single
 * look from rest, the other covers sequences, and the remaining tests cover priority, waiting,
 * reset and the mapping of button indices.
 */
#include "machine/host/gamepad_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "machine/keys.h"

namespace vortel {
namespace {

using Keys = std::vector<std::string>;

std::string scan(ScanCode code) {
    return extendedKey(code);
}

// The stick keeps PadState's defaults, so only buttons and the d-pad speak here. The order of the
// list does not matter to the expected keys.
PadState holding(std::initializer_list<PadButton> buttons) {
    PadState state;
    for (PadButton button : buttons) {
        state.press(button);
    }
    return state;
}

// Negative y is up: stick(0, -1) is expected to type Up. The values are stored as given, which
// lets a row pass NaN.
PadState stick(double x, double y) {
    PadState state;
    state.stickX = x;
    state.stickY = y;
    return state;
}

// The name is printed when a row fails; an empty keys list means that nothing may be typed.
struct PressCase {
    const char* name;
    PadState state;
    Keys keys;
};

// One look from a pad at rest: what each button and each d-pad or stick
// position types on its own.
TEST(PadKeysTest, EachButtonAndHeadingFromRest) {
    using B = PadButton;
    // Each stick axis is judged by itself and must go beyond 0.5, the edge not included: (0.51,
    // -0.5) has only x past it and gives Right, while (0.7, -0.7) has both and gives PageUp. NaN
    // must count as no heading. The last row presses Start before South but expects Y first, so
    // the keys follow a fixed button order.
    const std::vector<PressCase> cases = {
        {"south answers yes", holding({B::South}), {"Y"}},
        {"east answers no", holding({B::East}), {"N"}},
        {"west stands still", holding({B::West}), {scan(ScanCode::Delete)}},
        {"north is Enter", holding({B::North}), {"\r"}},
        {"start is Enter", holding({B::Start}), {"\r"}},
        {"back is Esc", holding({B::Back}), {"\x1b"}},
        {"right shoulder is Tab", holding({B::RightShoulder}), {"\t"}},
        {"left shoulder is Shift+Tab", holding({B::LeftShoulder}), {scan(ScanCode::ShiftTab)}},
        {"guide types nothing", holding({B::Guide}), {}},
        {"d-pad up", holding({B::Up}), {scan(ScanCode::Up)}},
        {"d-pad down", holding({B::Down}), {scan(ScanCode::Down)}},
        {"d-pad left", holding({B::Left}), {scan(ScanCode::Left)}},
        {"d-pad right", holding({B::Right}), {scan(ScanCode::Right)}},
        {"d-pad up-left", holding({B::Up, B::Left}), {scan(ScanCode::Home)}},
        {"d-pad up-right", holding({B::Up, B::Right}), {scan(ScanCode::PageUp)}},
        {"d-pad down-left", holding({B::Down, B::Left}), {scan(ScanCode::End)}},
        {"d-pad down-right", holding({B::Down, B::Right}), {scan(ScanCode::PageDown)}},
        {"d-pad up and down cancel", holding({B::Up, B::Down}), {}},
        {"stick at rest", stick(0, 0), {}},
        {"stick up", stick(0, -1), {scan(ScanCode::Up)}},
        {"stick down", stick(0.1, 1), {scan(ScanCode::Down)}},
        {"stick left", stick(-1, -0.2), {scan(ScanCode::Left)}},
        {"stick right", stick(0.9, 0.45), {scan(ScanCode::Right)}},
        {"stick up-left", stick(-0.7, -0.7), {scan(ScanCode::Home)}},
        {"stick up-right", stick(0.7, -0.7), {scan(ScanCode::PageUp)}},
        {"stick down-left", stick(-0.7, 0.7), {scan(ScanCode::End)}},
        {"stick down-right", stick(0.7, 0.7), {scan(ScanCode::PageDown)}},
        {"stick on the dead zone's edge", stick(0.5, -0.5), {}},
        {"stick just past it", stick(0.51, 0), {scan(ScanCode::Right)}},
        {"stick just past it upwards", stick(0, -0.51), {scan(ScanCode::Up)}},
        {"diagonal needs both axes past", stick(0.51, -0.5), {scan(ScanCode::Right)}},
        {"a stick with no reading", stick(std::nan(""), std::nan("")), {}},
        {"several at once, in button order, heading last",
         holding({B::Start, B::South, B::Right, B::Back}),
         {"Y", "\x1b", "\r", scan(ScanCode::Right)}},
    };
    for (const PressCase& c : cases) {
        PadKeys pad;
        EXPECT_EQ(pad.next(c.state, 0), c.keys) << c.name;
    }
}

// The d-pad replaces the stick's heading, it is not added to it: Left against a stick held fully
// right neither cancels nor types Right.
TEST(PadKeysTest, DPadOverrulesTheStick) {
    PadKeys pad;
    PadState state = holding({PadButton::Left});
    state.stickX = 1;
    EXPECT_EQ(pad.next(state, 0), Keys{scan(ScanCode::Left)});
    // The d-pad let go: the stick's heading starts.
    EXPECT_EQ(pad.next(stick(1, 0), 1), Keys{scan(ScanCode::Right)});
}

struct StepCase {
    const char* name;
    std::vector<PadState> states;
    // The keys of the last state, the others before it having been seen.
    Keys last;
    // When each state is seen; a second apart unless told.
    std::vector<double> times = {};
};

// A key comes when a button goes down or a heading starts or changes, never
// while it is held nor when it is let go.
TEST(PadKeysTest, KeysComeFromChangesOnly) {
    using B = PadButton;
    // The stick rows pin down a release margin below the 0.5 needed to start. From 0.6, easing to
    // 0.45 keeps Right held, but 0.39 lets it go, so 0.6 after that types Right again. The margin
    // serves only an axis already held, and only on its own side: a fresh 0.45 adds no diagonal,
    // and -0.45 after 0.6 does not start Left yet, which is why the later -0.6 still types it.
    // Rows marked "held on" repeat their last state because a diagonal reduced to one side types
    // nothing at first sight.
    const std::vector<StepCase> cases = {
        {"button held", {holding({B::South}), holding({B::South})}, {}},
        {"button let go", {holding({B::South}), PadState{}}, {}},
        {"button pressed again", {holding({B::South}), PadState{}, holding({B::South})}, {"Y"}},
        {"second button while the first is held",
         {holding({B::South}), holding({B::South, B::East})},
         {"N"}},
        {"heading held", {holding({B::Up}), holding({B::Up})}, {}},
        {"heading let go", {holding({B::Up}), PadState{}}, {}},
        {"same heading again",
         {holding({B::Up}), PadState{}, holding({B::Up})},
         {scan(ScanCode::Up)}},
        {"heading rolled to its diagonal",
         {holding({B::Up}), holding({B::Up, B::Right})},
         {scan(ScanCode::PageUp)}},
        {"diagonal rolled back, held on",
         {holding({B::Up, B::Right}), holding({B::Up}), holding({B::Up})},
         {scan(ScanCode::Up)}},
        {"stick moved within a heading", {stick(0.6, 0), stick(1, 0.3)}, {}},
        {"stick from d-pad to the same heading", {holding({B::Up}), stick(0, -1)}, {}},
        {"stick eased back into the release margin", {stick(0.6, 0), stick(0.45, 0)}, {}},
        {"stick inside the release margin",
         {stick(0.6, 0), stick(0.39, 0), stick(0.6, 0)},
         {scan(ScanCode::Right)}},
        {"margin keeps a diagonal", {stick(0.6, 0.6), stick(0.45, 0.6)}, {}},
        {"margin is no dead zone for a fresh axis", {stick(0.6, 0), stick(0.6, 0.45)}, {}},
        {"axis crossing to the other side",
         {stick(0.6, 0), stick(-0.45, 0), stick(-0.6, 0)},
         {scan(ScanCode::Left)}},
        {"diagonal eased to one axis, held on",
         {stick(0.7, 0.7), stick(0.7, 0.3), stick(0.7, 0.3)},
         {scan(ScanCode::Right)}},
    };
    for (const StepCase& c : cases) {
        PadKeys pad;
        // Without times, the index serves as the seconds: the third state is seen at 2.0.
        auto at = [&c](std::size_t i) { return c.times.empty() ? 1.0 * i : c.times[i]; };
        // Keys typed by the earlier states are dropped unchecked, so a row proves only what its
        // last state types. Each row needs at least one state, since back() is called on the list.
        for (std::size_t i = 0; i + 1 < c.states.size(); ++i) {
            pad.next(c.states[i], at(i));
        }
        EXPECT_EQ(pad.next(c.states.back(), at(c.states.size() - 1)), c.last) << c.name;
    }
}

// Thumbs rarely leave both directions of a diagonal at once, so a remaining side may be just a
// passing state. Going from Down+Left to Left alone types nothing at 0.01 s and sets waiting;
// seeing Left still held at 0.5 s types it and clears waiting. A caller that looks only on changes
// would need waiting to know that another look is due.
TEST(PadKeysTest, ASideOfTheDiagonalWaitsToBeSeenAgain) {
    PadKeys pad;
    pad.next(holding({PadButton::Down, PadButton::Left}), 0);
    EXPECT_FALSE(pad.waiting());
    EXPECT_EQ(pad.next(holding({PadButton::Left}), 0.01), Keys{});
    EXPECT_TRUE(pad.waiting());
    EXPECT_EQ(pad.next(holding({PadButton::Left}), 0.5), Keys{scan(ScanCode::Left)});
    EXPECT_FALSE(pad.waiting());
}

// Without the reset, the second look would find the same button and heading held and type nothing.
TEST(PadKeysTest, ResetForgetsWhatWasHeld) {
    PadKeys pad;
    pad.next(holding({PadButton::Start, PadButton::Up}), 0);
    pad.reset();
    EXPECT_EQ(pad.next(holding({PadButton::Start, PadButton::Up}), 1),
              (Keys{"\r", scan(ScanCode::Up)}));
}

TEST(PadKeysTest, StandardGamepadButtonIndices) {
    using B = PadButton;
    // The position in the list is the button index, so the order must be kept. The empty braces
    // are indices with no PadButton: 6, 7, 10 and 11.
    const std::vector<std::optional<PadButton>> expected = {
        B::South, B::East,  B::West, B::North, B::LeftShoulder, B::RightShoulder, {},      {},
        B::Back,  B::Start, {},      {},       B::Up,           B::Down,          B::Left, B::Right,
        B::Guide,
    };
    for (int index = 0; index < static_cast<int>(expected.size()); ++index) {
        EXPECT_EQ(standardPadButton(index), expected[static_cast<std::size_t>(index)]) << index;
    }
    // The list holds 17 entries, 0 to 16, so these are the nearest indices outside it on either
    // side.
    EXPECT_EQ(standardPadButton(-1), std::nullopt);
    EXPECT_EQ(standardPadButton(17), std::nullopt);
}

}  // namespace
}  // namespace vortel
