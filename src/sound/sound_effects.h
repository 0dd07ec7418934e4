// The tone sequences that mark the game's events; each plays only while soundOn > 0.
#pragma once

#include "board/game_state.h"

namespace vortel {

class Machine;

// Whether the sound is on: the player did not switch it off at the title.
bool soundIsOn(const GameState& game);

// The console bell (a gremlin eaten, a red gremlin's penalty).
void ringBell(GameState& game, Machine& machine);

// One short random tone (a dot eaten, a title animation step).
void playClick(GameState& game, Machine& machine);

// The player is caught.
void playFallingSweep(GameState& game, Machine& machine);

// A prize is taken; a star box is drawn.
void playRisingSweep(GameState& game, Machine& machine);

// The player runs into a red gremlin with too little power.
void playAlarm(GameState& game, Machine& machine);

// A new record, on the ready screen.
void playJingle(GameState& game, Machine& machine, int a, int b);

// One dot placed at set-up.
void playDotTone(GameState& game, Machine& machine, int row, int column);

}  // namespace vortel
