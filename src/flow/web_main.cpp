// The program's third entry: the game in a page of the browser.
#include "flow/game_flow.h"
#include "machine/host/web/web_platform.h"

int main() {
    return vortel::runInBrowser(vortel::runVortel);
}
