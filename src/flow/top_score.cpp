#include "flow/top_score.h"

#include <cstdint>
#include <memory>

#include "machine/machine.h"

namespace vortel {

namespace {

constexpr const char* TOP_SCORE_FILE = "VORTEL.TOP";
constexpr int TOP_SCORE_FILE_NUMBER = 1;

// The score the file holds now into `score`, which a failed read leaves as
// it was; true when it was read.
bool readRecordedScore(Machine& machine, std::int16_t& score) {
    FileTable& files = machine.files;
    bool read = false;
    // A missing or damaged record must never stop a game: every failing step
    // is passed over.
    files.setErrorTrap(true);
    trappedStep(machine,
                [&] { files.openFile(TOP_SCORE_FILE, TOP_SCORE_FILE_NUMBER, FileMode::Read); });
    trappedStep(machine, [&] {
        (void)files.readField(TOP_SCORE_FILE_NUMBER);  // date
        (void)files.readField(TOP_SCORE_FILE_NUMBER);  // time
        score = files.readIntField(TOP_SCORE_FILE_NUMBER);
        read = true;
    });
    trappedStep(machine, [&] { files.closeFile(TOP_SCORE_FILE_NUMBER); });
    files.setErrorTrap(false);
    return read;
}

}  // namespace

void readTopScore(GameState& game, Machine& machine) {
    // A failed read leaves the old topScore standing.
    readRecordedScore(machine, game.topScore);
}

void writeTopScore(GameState& game, Machine& machine) {
    // Another game in this directory may be saving its own record at this
    // moment: the two take turns, and the file keeps the higher score
    // whichever saves last.
    std::unique_ptr<FileHold> hold = machine.files.holdFile(TOP_SCORE_FILE);
    std::int16_t onFile = 0;
    if (readRecordedScore(machine, onFile) && onFile >= game.topScore) {
        return;
    }
    writeTopScoreLine(game, machine);
}

void writeTopScoreLine(GameState& game, Machine& machine) {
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
