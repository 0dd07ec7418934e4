// Reading the keys of a frame and turning the last one into a command.
#pragma once

#include <cstdint>
#include <string>

#include "board/game_state.h"

namespace vortel {

class Machine;

// keyUpper of the letters the questions answer to.
constexpr std::int16_t UPPER_N = 'N';
constexpr std::int16_t UPPER_X = 'X';
constexpr std::int16_t UPPER_Y = 'Y';

// Polls the keyboard once and sets keyText, keyAscii, keyUpper and keyCode.
void readKey(GameState& game, Machine& machine);
// The same for the first key to come: sleeps until one is typed.
void waitForKey(GameState& game, Machine& machine);

// Reads every waiting key; only the last one of the frame counts.
void drainKeys(GameState& game, Machine& machine);

// Turns the frame's key into a heading, a speed change or the cancel.
void applyCommand(GameState& game);

// True for the key text of a cancelled game: X typed, or Esc turned into it.
bool isCancelKey(const std::string& keyText);

}  // namespace vortel
