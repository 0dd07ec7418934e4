// The program's entry: the game, run in the terminal it was started from.
#include "flow/game_flow.h"
#include "machine/host/terminal/terminal_front_end.h"

int main() {
    return vortel::runInTerminal(vortel::runVortel);
}
