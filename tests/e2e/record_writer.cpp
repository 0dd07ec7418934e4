// Saves the top-score record over and over with the game's own procedure and
// the real computer's files, for the record-kill loop (scripts/record-kill):
// a SIGKILL at any moment must leave VORTEL.TOP the old record or the new.
//
//   record_writer DIRECTORY [SAVES]
// Saves SAVES times (forever when not given), the scores 1111 and 2222 in
// turn, in DIRECTORY; the clock is the simulated one, so every record of a
// score is the same bytes.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "flow/top_score.h"
#include "machine/host/host_files.h"
#include "machine/machine.h"
#include "machine/sim/sim_platform.h"

namespace {

class HostFilesOnly : public vortel::SimPlatform {
  public:
    ReadResult readFile(const std::string& name) override { return vortel::readHostFile(name); }
    WriteResult createFile(const std::string& name) override {
        return vortel::createHostFile(name);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || chdir(argv[1]) != 0) {
        std::fputs("usage: record_writer DIRECTORY [SAVES]\n", stderr);
        return 2;
    }
    const long saves = argc > 2 ? std::strtol(argv[2], nullptr, 10) : -1;
    HostFilesOnly platform;
    vortel::Machine machine(platform);
    vortel::GameState game;
    for (long save = 0; saves < 0 || save < saves; ++save) {
        game.topScore = save % 2 == 0 ? 1111 : 2222;
        vortel::writeTopScoreLine(game, machine);
    }
    return 0;
}
