// Saves the top-score record with the game's own procedures and the real
// computer's files.
//
//   record_writer DIRECTORY [SAVES]
// For the record-kill loop (scripts/record-kill): saves SAVES times
// (forever when not given), the scores 1111 and 2222 in turn, in DIRECTORY;
// a SIGKILL at any moment must leave VORTEL.TOP the old record or the new.
// The clock is the simulated one, so every record of a score is the same
// bytes.
//
//   record_writer DIRECTORY --game SCORE PAUSE_MS
// As one game of the program that ended with SCORE: reads the record at
// its set-up, waits PAUSE_MS on its ready screen, and saves SCORE there when
// it beats the record read. Failures and what the player is told end up on
// standard error as the program says them; status 255 after a failure.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "flow/top_score.h"
#include "machine/host/host_files.h"
#include "machine/host/host_messages.h"
#include "machine/machine.h"
#include "machine/sim/sim_platform.h"

namespace {

constexpr int FAILURE_STATUS = 255;

class HostFilesOnly : public vortel::SimPlatform {
  public:
    ReadResult readFile(const std::string& name) override {
        return vortel::readHostFile(name, &notes);
    }
    WriteResult createFile(const std::string& name) override {
        return vortel::createHostFile(name, &notes);
    }
    HoldResult holdFile(const std::string& name) override {
        for (int tries = 0; tries < 1000; ++tries) {
            if (auto hold = vortel::HostFileHold::tryTake(name)) {
                return {std::move(hold), std::nullopt};
            }
            const timespec pause{0, 10'000'000};
            nanosleep(&pause, nullptr);
        }
        return {nullptr, vortel::ErrorCode::PermissionDenied};
    }
    vortel::HostFileNotes notes;
};

void pause(long milliseconds) {
    const timespec length{milliseconds / 1000, (milliseconds % 1000) * 1'000'000};
    nanosleep(&length, nullptr);
}

int oneGame(HostFilesOnly& platform, vortel::Machine& machine, std::int16_t score, long pauseMs) {
    vortel::GameState game;
    std::vector<vortel::FileNote> notes;
    int status = 0;
    try {
        vortel::readTopScore(game, machine);
        pause(pauseMs);
        if (score > game.topScore) {
            game.topScore = score;
            vortel::writeTopScore(game, machine);
        }
    } catch (const vortel::RuntimeError& error) {
        notes.push_back({error.fileName(), vortel::errorMessage(error.code()), false});
        status = FAILURE_STATUS;
    }
    std::fputs(vortel::farewellText("", notes, "", "", platform.notes).c_str(), stderr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || chdir(argv[1]) != 0) {
        std::fputs("usage: record_writer DIRECTORY [SAVES | --game SCORE PAUSE_MS]\n", stderr);
        return 2;
    }
    HostFilesOnly platform;
    vortel::Machine machine(platform);
    if (argc == 5 && std::string(argv[2]) == "--game") {
        return oneGame(platform, machine,
                       static_cast<std::int16_t>(std::strtol(argv[3], nullptr, 10)),
                       std::strtol(argv[4], nullptr, 10));
    }
    const long saves = argc > 2 ? std::strtol(argv[2], nullptr, 10) : -1;
    vortel::GameState game;
    for (long save = 0; saves < 0 || save < saves; ++save) {
        game.topScore = save % 2 == 0 ? 1111 : 2222;
        vortel::writeTopScoreLine(game, machine);
    }
    return 0;
}
