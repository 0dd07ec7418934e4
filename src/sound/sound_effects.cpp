#include "sound/sound_effects.h"

#include "machine/machine.h"

namespace vortel {

// TODO(build): not built yet.
void playClick(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
}

void playFallingSweep(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
}

void playRisingSweep(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
}

void playAlarm(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
}

void playJingle(GameState& game, Machine& machine, int a, int b) {
    (void)game;
    (void)machine;
    (void)a;
    (void)b;
}

void playDotTone(GameState& game, Machine& machine, int row, int column) {
    (void)game;
    (void)machine;
    (void)row;
    (void)column;
}

}  // namespace vortel
