#include "flow/top_score.h"

#include "machine/machine.h"

namespace vortel {

namespace {

constexpr const char* TOP_SCORE_FILE = "VORTEL.TOP";
constexpr int TOP_SCORE_FILE_NUMBER = 1;

}  // namespace

void readTopScore(GameState& game, Machine& machine) {
    FileTable& files = machine.files;
    // A missing or damaged record must never stop a game: every failing step
    // is passed over, and a failed read leaves the old topScore standing.
    files.setErrorTrap(true);
    trappedStep(machine,
                [&] { files.openFile(TOP_SCORE_FILE, TOP_SCORE_FILE_NUMBER, FileMode::Read); });
    trappedStep(machine, [&] {
        (void)files.readField(TOP_SCORE_FILE_NUMBER);  // date
        (void)files.readField(TOP_SCORE_FILE_NUMBER);  // time
        game.topScore = files.readIntField(TOP_SCORE_FILE_NUMBER);
    });
    trappedStep(machine, [&] { files.closeFile(TOP_SCORE_FILE_NUMBER); });
    files.setErrorTrap(false);
}

void writeTopScore(GameState& game, Machine& machine) {
    // Not trapped: a record that cannot be saved ends with the error report.
    FileTable& files = machine.files;
    files.openFile(TOP_SCORE_FILE, TOP_SCORE_FILE_NUMBER, FileMode::Write);
    files.fileWriteText(TOP_SCORE_FILE_NUMBER, machine.clock.dateText());
    files.fileWriteText(TOP_SCORE_FILE_NUMBER, ",");
    files.fileWriteText(TOP_SCORE_FILE_NUMBER, machine.clock.timeText());
    files.fileWriteText(TOP_SCORE_FILE_NUMBER, ",");
    files.fileWriteNumber(TOP_SCORE_FILE_NUMBER, game.topScore);
    files.fileEndLine(TOP_SCORE_FILE_NUMBER);
    files.closeAllFiles();
}

}  // namespace vortel
