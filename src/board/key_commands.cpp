#include "board/key_commands.h"

#include <string>
#include <utility>

#include "machine/extended_real.h"
#include "machine/keys.h"
#include "machine/machine.h"

namespace vortel {

namespace {

// keyUpper when no key was read, or for a key without a character code.
constexpr std::int16_t NO_UPPER = 95;
// A key reported as a zero byte and a scan code gets a code of 255 plus it.
constexpr int EXTENDED_KEY_BASE = 255;
constexpr float SPEED_STEP = 0.01F;

constexpr KeyCode keyCodeOf(ScanCode code) {
    return static_cast<KeyCode>(EXTENDED_KEY_BASE + static_cast<int>(code));
}

// The cancel flag that the end test and the end-of-game screen read.
constexpr char CANCEL_KEY = 'X';

// Single-precision delays; the sum is rounded once when it is stored.
void faster(GameState& game) {
    game.frameDelay = (ExtendedReal(game.frameDelay) - SPEED_STEP).toFloat();
    if (game.frameDelay < 0.0F) {
        game.frameDelay = 0.0F;
    }
}

void slower(GameState& game) {
    game.frameDelay = (ExtendedReal(game.frameDelay) + SPEED_STEP).toFloat();
}

// The four key fields of `key`, as the keyboard answered it.
void takeKey(GameState& game, std::string key) {
    game.keyAscii = 0;
    game.keyCode = 0;
    game.keyUpper = NO_UPPER;
    game.keyText = std::move(key);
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

}  // namespace

void readKey(GameState& game, Machine& machine) {
    takeKey(game, machine.pollKey());
}

void waitForKey(GameState& game, Machine& machine) {
    takeKey(game, machine.waitForKey());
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
        case TAB_CHAR:
        case 'F':
        case 'f':
            faster(game);
            break;
        case ESC_CHAR:
            game.keyText.assign(1, CANCEL_KEY);
            break;
        case 'S':
        case 's':
        case keyCodeOf(ScanCode::ShiftTab):
            slower(game);
            break;
        case keyCodeOf(ScanCode::Delete):
            game.playerDir = DIR_NONE;
            break;
        case keyCodeOf(ScanCode::Up):
            game.playerDir = DIR_UP;
            break;
        case keyCodeOf(ScanCode::PageUp):
            game.playerDir = DIR_UP_RIGHT;
            break;
        case keyCodeOf(ScanCode::Right):
            game.playerDir = DIR_RIGHT;
            break;
        case keyCodeOf(ScanCode::PageDown):
            game.playerDir = DIR_DOWN_RIGHT;
            break;
        case keyCodeOf(ScanCode::Down):
            game.playerDir = DIR_DOWN;
            break;
        case keyCodeOf(ScanCode::End):
            game.playerDir = DIR_DOWN_LEFT;
            break;
        case keyCodeOf(ScanCode::Left):
            game.playerDir = DIR_LEFT;
            break;
        case keyCodeOf(ScanCode::Home):
            game.playerDir = DIR_UP_LEFT;
            break;
        default:
            break;
    }
}

bool isCancelKey(const std::string& keyText) {
    return keyText.size() == 1 && keyText[0] == CANCEL_KEY;
}

}  // namespace vortel
