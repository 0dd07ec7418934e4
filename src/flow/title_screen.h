// The title screen with its animated strips, and the sound question.
#pragma once

#include "board/game_state.h"

namespace vortel {

class Machine;

// The logo, 35 animation steps, the credits and the two prompts.
void showTitleScreen(GameState& game, Machine& machine);

// Waits for a key, animating meanwhile; false when the answer is Esc (quit).
bool askSoundQuestion(GameState& game, Machine& machine);

// One step of the two gremlin strips.
void titleAnimationStep(GameState& game, Machine& machine);

}  // namespace vortel
