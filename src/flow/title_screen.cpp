#include "flow/title_screen.h"

#include "machine/machine.h"

namespace vortel {

// TODO(build): not built yet.
void showTitleScreen(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
}

bool askSoundQuestion(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
    return true;
}

void titleAnimationStep(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
}

}  // namespace vortel
