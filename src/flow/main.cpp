// The program's entry: the real computer as the machine, then the game.
#include "flow/game_flow.h"
#include "machine/host/host_platform.h"
#include "machine/machine.h"

int main() {
    return vortel::runOnHost();
}
