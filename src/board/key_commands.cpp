#include "board/key_commands.h"

#include "machine/machine.h"

namespace vortel {

namespace {

// keyUpper when no key was read, or for a key without a character code.
constexpr std::int16_t NO_UPPER = 95;
// A key reported as a zero byte and a scan code gets a code of 255 plus it.
constexpr int EXTENDED_KEY_BASE = 255;
constexpr float SPEED_STEP = 0.01F;

constexpr KeyCode KEY_TAB = 9;
constexpr KeyCode KEY_ESC = 27;
constexpr KeyCode KEY_F_UPPER = 70;
constexpr KeyCode KEY_F_LOWER = 102;
constexpr KeyCode KEY_S_UPPER = 83;
constexpr KeyCode KEY_S_LOWER = 115;
constexpr KeyCode KEY_SHIFT_TAB = EXTENDED_KEY_BASE + 15;
constexpr KeyCode KEY_HOME = EXTENDED_KEY_BASE + 71;
constexpr KeyCode KEY_UP = EXTENDED_KEY_BASE + 72;
constexpr KeyCode KEY_PGUP = EXTENDED_KEY_BASE + 73;
constexpr KeyCode KEY_LEFT = EXTENDED_KEY_BASE + 75;
constexpr KeyCode KEY_RIGHT = EXTENDED_KEY_BASE + 77;
constexpr KeyCode KEY_END = EXTENDED_KEY_BASE + 79;
constexpr KeyCode KEY_DOWN = EXTENDED_KEY_BASE + 80;
constexpr KeyCode KEY_PGDN = EXTENDED_KEY_BASE + 81;
constexpr KeyCode KEY_DEL = EXTENDED_KEY_BASE + 83;

// The cancel flag that the end test and the end-of-game screen read.
constexpr char CANCEL_KEY = 'X';

// Single-precision delays; the sum is rounded once when it is stored.
void faster(GameState& game) {
    game.frameDelay = static_cast<float>(static_cast<long double>(game.frameDelay) - SPEED_STEP);
    if (game.frameDelay < 0.0F) {
        game.frameDelay = 0.0F;
    }
}

void slower(GameState& game) {
    game.frameDelay = static_cast<float>(static_cast<long double>(game.frameDelay) + SPEED_STEP);
}

}  // namespace

void readKey(GameState& game, Machine& machine) {
    game.keyAscii = 0;
    game.keyCode = 0;
    game.keyUpper = NO_UPPER;
    game.keyText = machine.console.pollKey();
    if (game.keyText.empty()) {
        return;
    }
    if (game.keyText.size() == 1) {
        auto a = static_cast<std::int16_t>(static_cast<unsigned char>(game.keyText[0]));
        game.keyAscii = a;
        game.keyUpper = (a >= 'a' && a <= 'z') ? static_cast<std::int16_t>(a - 32) : a;
        game.keyCode = a;
        return;
    }
    // The zero byte goes; the scan code stays as the key's text.
    const char scanCode = game.keyText.back();
    game.keyText.assign(1, scanCode);
    auto a = static_cast<std::int16_t>(static_cast<unsigned char>(scanCode));
    game.keyAscii = a;
    game.keyCode = static_cast<KeyCode>(a + EXTENDED_KEY_BASE);
}

void drainKeys(GameState& game, Machine& machine) {
    KeyCode lastCode = 0;
    std::string lastText;
    do {
        readKey(game, machine);
        if (game.keyCode > 0) {
            lastCode = game.keyCode;
            lastText = std::string(1, static_cast<char>(game.keyUpper));
        }
    } while (game.keyCode > 0);
    game.keyCode = lastCode;
    game.keyText = lastText;
}

void applyCommand(GameState& game) {
    switch (game.keyCode) {
        case KEY_TAB:
        case KEY_F_UPPER:
        case KEY_F_LOWER:
            faster(game);
            break;
        case KEY_ESC:
            game.keyText.assign(1, CANCEL_KEY);
            break;
        case KEY_S_UPPER:
        case KEY_S_LOWER:
        case KEY_SHIFT_TAB:
            slower(game);
            break;
        case KEY_DEL:
            game.playerDir = DIR_NONE;
            break;
        case KEY_UP:
            game.playerDir = DIR_UP;
            break;
        case KEY_PGUP:
            game.playerDir = DIR_UP_RIGHT;
            break;
        case KEY_RIGHT:
            game.playerDir = DIR_RIGHT;
            break;
        case KEY_PGDN:
            game.playerDir = DIR_DOWN_RIGHT;
            break;
        case KEY_DOWN:
            game.playerDir = DIR_DOWN;
            break;
        case KEY_END:
            game.playerDir = DIR_DOWN_LEFT;
            break;
        case KEY_LEFT:
            game.playerDir = DIR_LEFT;
            break;
        case KEY_HOME:
            game.playerDir = DIR_UP_LEFT;
            break;
        default:
            break;
    }
}

}  // namespace vortel
