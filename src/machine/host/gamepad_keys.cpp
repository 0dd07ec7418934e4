#include "machine/host/gamepad_keys.h"

#include "machine/keys.h"

namespace vortel {

namespace {

// The key each button types. The face buttons answer the questions (A yes,
// B no), X stands still and Y starts a game as Start does; Back gives up as
// Esc does; the shoulders change the speed. The guide button is the
// system's, and the d-pad makes headings instead.
std::string buttonKey(PadButton button) {
    switch (button) {
        case PadButton::South:
            return "Y";
        case PadButton::East:
            return "N";
        case PadButton::West:
            return extendedKey(ScanCode::Delete);
        case PadButton::North:
        case PadButton::Start:
            return std::string(1, ENTER_CHAR);
        case PadButton::Back:
            return std::string(1, ESC_CHAR);
        case PadButton::RightShoulder:
            return std::string(1, TAB_CHAR);
        case PadButton::LeftShoulder:
            return extendedKey(ScanCode::ShiftTab);
        default:
            return {};
    }
}

// The keypad's key for a heading, by its steps across (-1 left) and down
// (-1 up).
ScanCode headingKey(int across, int down) {
    constexpr ScanCode KEYPAD[3][3] = {
        {ScanCode::Home, ScanCode::Up, ScanCode::PageUp},
        {ScanCode::Left, ScanCode{0}, ScanCode::Right},
        {ScanCode::End, ScanCode::Down, ScanCode::PageDown},
    };
    return KEYPAD[down + 1][across + 1];
}

// One stick axis as a step: past the dead zone it counts, and once counted
// it stays until the stick comes back inside the release margin.
int stickStep(double value, int before) {
    if (value > STICK_DEAD_ZONE || (before > 0 && value >= STICK_RELEASE)) {
        return 1;
    }
    if (value < -STICK_DEAD_ZONE || (before < 0 && value <= -STICK_RELEASE)) {
        return -1;
    }
    return 0;
}

// The W3C standard gamepad's buttons by index: the triggers (6, 7) and the
// stick clicks (10, 11) type nothing; 16 is the guide button.
constexpr std::optional<PadButton> STANDARD_BUTTONS[] = {
    PadButton::South,        PadButton::East,          PadButton::West, PadButton::North,
    PadButton::LeftShoulder, PadButton::RightShoulder, std::nullopt,    std::nullopt,
    PadButton::Back,         PadButton::Start,         std::nullopt,    std::nullopt,
    PadButton::Up,           PadButton::Down,          PadButton::Left, PadButton::Right,
    PadButton::Guide,
};

}  // namespace

std::vector<std::string> PadKeys::next(const PadState& state, double seconds) {
    std::vector<std::string> keys;
    const std::uint32_t pressed = state.held & ~held_;
    held_ = state.held;
    for (int index = 0; index < PAD_BUTTONS; ++index) {
        const auto button = static_cast<PadButton>(index);
        if ((pressed & PadState::bit(button)) != 0) {
            if (std::string key = buttonKey(button); !key.empty()) {
                keys.push_back(std::move(key));
            }
        }
    }
    stickX_ = stickStep(state.stickX, stickX_);
    stickY_ = stickStep(state.stickY, stickY_);
    int across = static_cast<int>(state.holds(PadButton::Right)) -
                 static_cast<int>(state.holds(PadButton::Left));
    int down = static_cast<int>(state.holds(PadButton::Down)) -
               static_cast<int>(state.holds(PadButton::Up));
    if (across == 0 && down == 0) {
        across = stickX_;
        down = stickY_;
    }
    // A side of the diagonal sent last: one of its steps kept, the other gone.
    const bool side = across_ != 0 && down_ != 0 &&
                      ((across == across_ && down == 0) || (down == down_ && across == 0));
    if (across == 0 && down == 0) {
        across_ = 0;
        down_ = 0;
        sideSince_ = -1;
    } else if (across == across_ && down == down_) {
        sideSince_ = -1;
    } else if (side && (sideSince_ < 0 || seconds - sideSince_ < SIDE_OF_DIAGONAL_SECONDS)) {
        if (sideSince_ < 0) {
            sideSince_ = seconds;
        }
    } else {
        across_ = across;
        down_ = down;
        sideSince_ = -1;
        keys.push_back(extendedKey(headingKey(across, down)));
    }
    return keys;
}

std::optional<PadButton> standardPadButton(int index) {
    constexpr int COUNT = sizeof(STANDARD_BUTTONS) / sizeof(STANDARD_BUTTONS[0]);
    return index >= 0 && index < COUNT ? STANDARD_BUTTONS[index] : std::nullopt;
}

}  // namespace vortel
