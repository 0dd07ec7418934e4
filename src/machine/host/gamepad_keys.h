// A game controller as the game's keyboard: the buttons and the left stick
// of the common layout (four face buttons, d-pad, Start, Back, shoulders)
// turned into the keys the game reads, the same for the window and the page.
// Each front end reads its pads' states its own way and hands them here;
// a key comes when a button goes down or a heading starts, as a key press
// does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vortel {

// The buttons of the common layout, by place: South is A on most pads
// (cross on others), East is B, West is X and North is Y.
enum class PadButton : std::uint8_t {
    South,
    East,
    West,
    North,
    Back,
    Guide,
    Start,
    LeftShoulder,
    RightShoulder,
    Up,
    Down,
    Left,
    Right,
};
inline constexpr int PAD_BUTTONS = 13;

// One look at a pad: the buttons held and the left stick, each axis from -1
// (left, up) to 1 (right, down).
struct PadState {
    std::uint32_t held = 0;
    double stickX = 0;
    double stickY = 0;

    bool holds(PadButton button) const { return (held & bit(button)) != 0; }
    void press(PadButton button) { held |= bit(button); }
    static constexpr std::uint32_t bit(PadButton button) {
        return std::uint32_t{1} << static_cast<unsigned>(button);
    }
};

// A stick axis counts as pushed past this much of its travel, and stays
// pushed until it comes back inside STICK_RELEASE: a stick resting near the
// edge does not flicker between a heading and its diagonal.
inline constexpr double STICK_DEAD_ZONE = 0.5;
inline constexpr double STICK_RELEASE = 0.4;

// A heading let go from its diagonal through one of its sides (as a thumb
// leaves the d-pad) turns the face only once that side has been held this
// long; a side rolled to on purpose is held longer than that.
inline constexpr double SIDE_OF_DIAGONAL_SECONDS = 0.08;

// The keys of one pad, from one state to the next.
class PadKeys {
  public:
    // The keys the change to `state`, seen at `seconds` (any steady clock),
    // types, in the order of the buttons above and the heading last: each
    // button that went down gives its key once (nothing while held, nothing
    // on release), and the d-pad or, with the d-pad free, the stick gives a
    // heading key when the heading starts or changes. The face keeps moving
    // on its own, so a held heading repeats nothing. A side of the diagonal
    // before it waits for SIDE_OF_DIAGONAL_SECONDS: the same state seen
    // again later sends it.
    std::vector<std::string> next(const PadState& state, double seconds);
    // Whether a heading waits to be sent: the pad's state is to be seen
    // again (next) soon even when nothing changes.
    bool waiting() const { return sideSince_ >= 0; }
    // The pad is gone: its next state starts from nothing held.
    void reset() { *this = PadKeys{}; }

  private:
    std::uint32_t held_ = 0;
    // The stick's axes as counted (-1, 0 or 1), with the release margin.
    int stickX_ = 0;
    int stickY_ = 0;
    // The heading last sent and still held (steps across and down; 0, 0 for
    // none), and since when a side of it has been held instead (-1: not).
    int across_ = 0;
    int down_ = 0;
    double sideSince_ = -1;
};

// The button of the W3C "standard" gamepad's button `index`, or none for
// the triggers, the stick clicks and anything past the guide button.
std::optional<PadButton> standardPadButton(int index);

}  // namespace vortel
