#include "flow/game_screens.h"

#include "machine/machine.h"

namespace vortel {

// TODO(build): not built yet.
bool showReadyScreen(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
    return true;
}

void showEndOfGameScreen(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
}

bool askPlayAgain(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
    return true;
}

}  // namespace vortel
