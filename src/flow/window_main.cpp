// The program's second entry: the game in a window of its own, drawn as the
// PC's text screen showed it.
#include "flow/game_flow.h"
#include "machine/host/host_messages.h"
#include "machine/host/window/window_opening.h"

int main() {
    // Its messages under its own name, not the terminal program's.
    vortel::setProgramName("vortel-window");
    return vortel::runInWindow(vortel::runVortel);
}
