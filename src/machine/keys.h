// The keyboard's vocabulary: the character codes the game reads and the PC
// scan codes of the keys that have no character code. The host's keyboards,
// the simulated machine and the game's key table all speak it.
#pragma once

#include <cstdint>
#include <string>

namespace vortel {

// Keys with a character code answer that one character. (Not KEY_ENTER and
// the like: curses takes those names for macros of its own key codes.)
constexpr char BACKSPACE_CHAR = 8;
constexpr char TAB_CHAR = 9;
constexpr char ENTER_CHAR = 13;
constexpr char ESC_CHAR = 27;

// Keys without one answer the zero byte followed by their scan code.
enum class ScanCode : std::uint8_t {
    ShiftTab = 15,
    F1 = 59,
    F2 = 60,
    F3 = 61,
    F4 = 62,
    F5 = 63,
    F6 = 64,
    F7 = 65,
    F8 = 66,
    F9 = 67,
    F10 = 68,
    Home = 71,
    Up = 72,
    PageUp = 73,
    Left = 75,
    KeypadCentre = 76,
    Right = 77,
    End = 79,
    Down = 80,
    PageDown = 81,
    Insert = 82,
    Delete = 83,
};

// The scan code of F1 + n for n in 0..9.
constexpr ScanCode functionKey(int n) {
    return static_cast<ScanCode>(static_cast<int>(ScanCode::F1) + n);
}

// The two characters a key without a character code answers.
inline std::string extendedKey(ScanCode code) {
    return std::string{'\0', static_cast<char>(code)};
}

}  // namespace vortel
