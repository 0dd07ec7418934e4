// Any bytes as VORTEL.DAT: the loader must read them, refuse them with a
// run-time error or the corrupt-file answer, and a maze it accepts must carry
// a game's set-up and some frames of play without a fault or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/game_state.h"
#include "flow/data_file.h"
#include "flow/game_flow.h"
#include "flow/game_setup.h"
#include "machine/keys.h"
#include "machine/machine.h"
#include "machine/sim/sim_platform.h"

namespace {

constexpr int LOGO_LINES = 9;
constexpr int FRAMES = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vortel;
    SimPlatform sim;
    sim.setPollLimit(100000);
    sim.setTimeLimit(3600.0);
    sim.files["VORTEL.DAT"] = std::string(reinterpret_cast<const char*>(data), size);
    Machine machine(sim);
    GameState game;
    game.soundOn = 0;
    try {
        openDataFile(machine);
        for (int i = 1; i <= LOGO_LINES; ++i) {
            game.boardRows[static_cast<std::size_t>(i)] = readLogoLine(machine);
        }
        if (!loadMaze(game, machine)) {
            return 0;
        }
        setUpGame(game, machine);
        for (int frame = 0; frame < FRAMES && playFrame(game, machine); ++frame) {
            if (frame % 7 == 0) {
                sim.typeKey(extendedKey(static_cast<ScanCode>(72 + frame % 10)));
            }
        }
    } catch (const RuntimeError&) {
        // A refused file ends in the error report: a normal outcome here.
    }
    return 0;
}
