#include "flow/top_score.h"

#include "machine/machine.h"

namespace vortel {

// TODO(build): not built yet.
void readTopScore(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
}

void writeTopScore(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
}

}  // namespace vortel
