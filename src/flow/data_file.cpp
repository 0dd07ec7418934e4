#include "flow/data_file.h"

#include "machine/machine.h"

namespace vortel {

// TODO(build): not built yet.
void openDataFile(Machine& machine) {
    (void)machine;
}

std::string readLogoLine(Machine& machine) {
    (void)machine;
    return {};
}

bool loadMaze(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
    return true;
}

}  // namespace vortel
