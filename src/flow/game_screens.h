// The ready screen before a game, the end-of-game screen and the play-again question.
#pragma once

#include "board/game_state.h"

namespace vortel {

class Machine;

// Saves and celebrates a new record and waits for Enter; false for Esc (quit).
bool showReadyScreen(GameState& game, Machine& machine);

// The ghosts line, why the game ended, the ACE bonus.
void showEndOfGameScreen(GameState& game, Machine& machine);

// True for Y; false for N, X or Esc.
bool askPlayAgain(GameState& game, Machine& machine);

}  // namespace vortel
