// Any bytes read by any mix of field, number and line reads: every read
// returns or raises a run-time error, and the file always reaches its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "machine/machine.h"
#include "machine/sim/sim_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vortel;
    if (size == 0) {
        return 0;
    }
    // The first byte chooses the order of the reads.
    const std::uint8_t plan = data[0];
    SimPlatform sim;
    sim.files["F"] = std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    Machine machine(sim);
    machine.files.openFile("F", 1, FileMode::Read);
    // Each read takes at least one byte or ends the file, so this bound is
    // never the one that stops the loop.
    const std::size_t most = size + 2;
    std::size_t reads = 0;
    for (;; ++reads) {
        if (reads > most) {
            std::abort();
        }
        try {
            switch ((plan >> (2 * (reads % 4))) & 3U) {
                case 0:
                    machine.files.readField(1);
                    break;
                case 1:
                    machine.files.readIntField(1);
                    break;
                default:
                    machine.files.readLine(1);
                    break;
            }
        } catch (const RuntimeError& error) {
            if (error.code() == ErrorCode::InputPastEndOfFile) {
                break;
            }
        }
    }
    machine.files.closeAllFiles();
    return 0;
}
