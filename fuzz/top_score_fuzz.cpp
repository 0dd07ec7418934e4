// Any bytes as VORTEL.TOP: reading the record never fails and never faults;
// it either takes a score or leaves the old one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/game_state.h"
#include "flow/top_score.h"
#include "machine/machine.h"
#include "machine/sim/sim_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vortel;
    SimPlatform sim;
    sim.files["VORTEL.TOP"] = std::string(reinterpret_cast<const char*>(data), size);
    Machine machine(sim);
    GameState game;
    game.topScore = 1234;
    readTopScore(game, machine);
    // The trap must be off again, whatever the file held.
    if (machine.files.errorTrap()) {
        std::abort();
    }
    return 0;
}
