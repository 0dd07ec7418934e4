// Whole runs of the program on the simulated machine, with a scripted player
// who answers what the screen shows.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "flow/game_flow.h"
#include "support/hand_made_data.h"
#include "support/sim_game.h"

namespace vortel {
namespace {

using test::handMadeDataFile;

// The record file's name, used as the key into the simulated disk's file map both to plant an old
// record and to look for a new one.
constexpr const char* TOP = "VORTEL.TOP";
constexpr const char* SOUND_PROMPT = "Do you want the sound on(Y/n)? _";
constexpr const char* ENTER_PROMPT = "<< Press <ENTER> when ready >>";
constexpr const char* PLAY_AGAIN = " Play again(Y/N)? ";
constexpr const char* CANCELLED = " GAME CANCELED BY PLAYER! ";

// Rows and columns count from 1 as on the screen, while the string counts from 0, hence the minus
// one. Near the right edge substr returns fewer characters than asked for, so a comparison just
// fails.
std::string textAt(const Console& console, int row, int column, std::size_t length) {
    return console.rowText(row).substr(static_cast<std::size_t>(column - 1), length);
}

// What the player saw at one screen, and what the record file held then.
struct Seen {
    // Screen row r sits at index r - 1, and substr offsets shift the same way: rows[24].substr(57,
    // 21) is row 25, columns 58 to 78.
    std::vector<std::string> rows;  // rows 1..25 at index 0..24
    // Empty when the file did not exist, which is different from a file that exists with nothing
    // in it.
    std::optional<std::string> record;
    double at = 0;
};

// The player: answers the sound question, presses Enter on each ready
// screen, lets a game run about a second, cancels it with Esc and answers
// the play-again questions in turn.
class ScriptedPlayer {
  public:
    // Construct the player before runVortel and keep it alive until the run returns, because the
    // tick callback installed here holds a pointer to this object.
    ScriptedPlayer(test::SimGame& g, std::string soundAnswer, std::vector<std::string> playAgain)
        : g_(g), soundAnswer_(std::move(soundAnswer)), playAgain_(std::move(playAgain)) {
        // The player only reacts to texts it expects. These limits are for a run where such a text
        // never appears and no key would ever come.
        g_.sim.setTimeLimit(600);
        g_.sim.setPollLimit(200000);
        g_.sim.onTick = [this](SimPlatform& sim) { look(sim); };
    }

    // Entries are in order of appearance, so readies[1] and ends[1] belong to the second game. No
    // stage leads back to Title, so titles gets one entry at most.
    std::vector<Seen> titles, readies, frames, ends;

  private:
    Seen see(SimPlatform& sim) const {
        Seen seen;
        for (int r = 1; r <= 25; ++r) {
            seen.rows.push_back(g_.screenRow(r));
        }
        // Uses find because operator[] would create an empty entry, and a missing record would
        // then look like an existing file.
        if (auto file = sim.files.find(TOP); file != sim.files.end()) {
            seen.record = file->second;
        }
        seen.at = sim.now();
        return seen;
    }

    void look(SimPlatform& sim) {
        const Console& console = g_.machine.console;
        // Each stage waits for one screen, takes its snapshot before typing, and then moves on.
        // The stage change keeps the next tick from answering the same screen again.
        switch (stage_) {
            case Stage::Title:
                if (textAt(console, 20, 24, 32) == SOUND_PROMPT) {
                    titles.push_back(see(sim));
                    sim.typeKeys(soundAnswer_);
                    stage_ = Stage::Ready;
                }
                break;
            case Stage::Ready:
                if (textAt(console, 25, 26, 30) == ENTER_PROMPT) {
                    readies.push_back(see(sim));
                    sim.typeKeys("\r");
                    stage_ = Stage::Playing;
                }
                break;
            case Stage::Playing:
                // Both status lines must show their field, one on the bottom row and one on the
                // top, before the frame counts as a game in play.
                if (textAt(console, 25, 70, 8) == "[ 0.250]" &&
                    textAt(console, 1, 10, 8) == "[ SCORE:") {
                    frames.push_back(see(sim));
                    // The key is scheduled one second ahead, but the stage changes at once, so
                    // only one Esc is queued per game.
                    sim.typeKeyAt(sim.now() + 1.0, test::ESC_KEY);
                    stage_ = Stage::Ending;
                }
                break;
            case Stage::Ending:
                if (textAt(console, 25, 60, 18) == PLAY_AGAIN) {
                    ends.push_back(see(sim));
                    // The snapshot was just added, so the first end screen takes answer 0. at()
                    // throws if more games end than the test supplied answers for.
                    std::string answer = playAgain_.at(ends.size() - 1);
                    sim.typeKeys(answer);
                    // Goes back to Ready whatever the answer was. After a refusal the program ends
                    // and no further Enter prompt is matched.
                    stage_ = Stage::Ready;
                }
                break;
        }
    }

    enum class Stage { Title, Ready, Playing, Ending };
    test::SimGame& g_;
    std::string soundAnswer_;
    std::vector<std::string> playAgain_;
    Stage stage_ = Stage::Title;
};

// The number in "[ SCORE: ##,### ]" at row 1, column 10.
int statusScore(const Seen& seen) {
    std::string digits;
    // "[ SCORE:" fills indexes 9 to 16, so the blank and the six-character number are at 17 to 23.
    // Dropping the comma turns " 1,234" into 1234; stoi throws if no digit is found.
    for (char c : seen.rows[0].substr(17, 7)) {
        if ((c >= '0' && c <= '9') || c == '-') {
            digits += c;
        }
    }
    return std::stoi(digits);
}

class ProgramRun : public ::testing::Test {
  protected:
    void SetUp() override { g.sim.files["VORTEL.DAT"] = handMadeDataFile(); }
    test::SimGame g;
};

TEST_F(ProgramRun, TwoGamesThenNoAndTheRecordOfTheFirstIsSavedInTheSecond) {
    ScriptedPlayer player(g, "n", {"y", "n"});
    EXPECT_EQ(runVortel(g.machine), 0);

    ASSERT_EQ(player.titles.size(), 1U);
    const Seen& title = player.titles[0];
    EXPECT_EQ(title.rows[4].substr(18, 23), "#   #  ###  ####  #####");
    EXPECT_EQ(title.rows[21].substr(23, 27), "   < Press <Esc> to quit! >");
    EXPECT_NE(title.rows[2].find(static_cast<char>(GREMLIN_GLYPH)), std::string::npos);
    EXPECT_NE(title.rows[14].find(static_cast<char>(GREMLIN_GLYPH)), std::string::npos);

    // ASSERT rather than EXPECT, since the code below indexes these vectors and must not run when
    // a screen is missing.
    ASSERT_EQ(player.readies.size(), 2U);
    ASSERT_EQ(player.ends.size(), 2U);
    ASSERT_EQ(player.frames.size(), 2U);

    // First game: no record file yet, TOP SCORE 0, nothing written.
    const Seen& first = player.readies[0];
    EXPECT_EQ(first.rows[24].substr(1, 22), "[ BEST SCORE:      0 ]");
    EXPECT_EQ(first.rows[24].substr(57, 21), "[ TOP SCORE:      0 ]");
    EXPECT_FALSE(first.record);

    // Play, then the cancel on the end screen.
    EXPECT_EQ(player.frames[0].rows[0].substr(54, 8), "[ POWER:");
    const Seen& end = player.ends[0];
    EXPECT_EQ(end.rows[24].substr(9, 26), CANCELLED);
    EXPECT_EQ(end.rows[23].substr(19, 24), "YOU LEFT 0 GHOSTS BEHIND");
    const int finalScore = statusScore(end);
    // A score of 0 would not beat the starting TOP SCORE of 0, and the second half of this test
    // would have nothing to check.
    ASSERT_GT(finalScore, 0);
    EXPECT_FALSE(end.record) << "the record waits for the next game's ready screen";

    // Second game: the first game's score is the new record, written now.
    const Seen& second = player.readies[1];
    ASSERT_TRUE(second.record);
    std::smatch m;
    // Groups 1 to 6 are the date and time, group 7 the score. The matches point into
    // second.record, which the player keeps alive.
    ASSERT_TRUE(std::regex_match(
        *second.record, m, std::regex(R"((\d\d)-(\d\d)-(\d{4}),(\d\d):(\d\d):(\d\d), (\d+) \r\n)")))
        << *second.record;
    EXPECT_EQ(m[1], "12");
    EXPECT_EQ(m[3], "2026");
    EXPECT_EQ(std::stoi(m[7]), finalScore);
    // The number is right-aligned in six places: a score of 150 gets three blanks in front.
    std::string field = std::to_string(finalScore);
    EXPECT_EQ(second.rows[24].substr(57, 21),
              "[ TOP SCORE: " + std::string(6 - field.size(), ' ') + field + " ]");
    EXPECT_EQ(g.sim.files[TOP], *second.record) << "the second game's score is not saved after N";

    // Sound was declined: no tone starts after the answer, though the title clicked.
    ASSERT_FALSE(g.sim.tones().empty());
    for (const auto& tone : g.sim.tones()) {
        EXPECT_LE(tone.start, title.at + 0.001);
    }
}

// A score above the old 0 is not enough to change the file: saving happens on the way to the next
// ready screen, which N prevents.
TEST_F(ProgramRun, BeatingTheRecordThenAnsweringNLeavesTheFile) {
    const std::string old = "01-01-2000,00:00:00, 0 \r\n";
    g.sim.files[TOP] = old;
    ScriptedPlayer player(g, "y", {"N"});
    EXPECT_EQ(runVortel(g.machine), 0);
    ASSERT_EQ(player.ends.size(), 1U);
    EXPECT_GT(statusScore(player.ends[0]), 0);
    EXPECT_EQ(g.sim.files[TOP], old);
}

TEST_F(ProgramRun, NegativeRecordIsBeatenByTheFirstGame) {
    // The starting score of 0 already beats -5, so the record is written before the first ready
    // screen, without any play.
    g.sim.files[TOP] = "01-01-2000,00:00:00,-5 \r\n";
    // An answer that is neither Y nor N; the single ready screen checked below shows that it
    // starts no new game.
    ScriptedPlayer player(g, "y", {"x"});
    EXPECT_EQ(runVortel(g.machine), 0);
    ASSERT_EQ(player.readies.size(), 1U);
    ASSERT_TRUE(player.readies[0].record);
    // The minutes and seconds are left open because the clock moves on during the title. The blank
    // before 0 is the place of the sign.
    EXPECT_TRUE(std::regex_match(*player.readies[0].record,
                                 std::regex(R"(12-22-2026,12:\d\d:\d\d, 0 \r\n)")))
        << *player.readies[0].record;
    EXPECT_EQ(player.readies[0].rows[24].substr(57, 21), "[ TOP SCORE:      0 ]");
    // With sound on the jingles were heard.
    bool jingle = false;
    for (const auto& tone : g.sim.tones()) {
        jingle = jingle || tone.frequency == 2070;
    }
    EXPECT_TRUE(jingle);
}

TEST_F(ProgramRun, RecordThatCannotBeWrittenEndsWithTheReportAndKeepsTheOldOne) {
    const std::string old = "01-01-2000,00:00:00,-5 \r\n";
    g.sim.files[TOP] = old;
    // With -5 on file the first set-up tries to save, so this failure strikes before any game
    // begins.
    g.sim.failWritesAfter(TOP, 8, ErrorCode::DiskFull);
    ScriptedPlayer player(g, "n", {});
    bool reported = false;
    // Copy the player's callback before replacing it; the new one calls the copy first, so the
    // sound question still gets its answer.
    auto scripted = g.sim.onTick;
    g.sim.onTick = [&](SimPlatform& sim) {
        scripted(sim);
        // Once reported is set the loop no longer runs, so the key is typed a single time.
        for (int r = 1; r <= 25 && !reported; ++r) {
            if (g.screenRow(r).find("Hit any key to return to system") != std::string::npos) {
                reported = true;
                sim.typeKeyAt(sim.now() + 1, " ");  // after the report's pause
            }
        }
    };
    EXPECT_EQ(runVortel(g.machine), 255);
    EXPECT_TRUE(reported);
    EXPECT_NE(
        g.machine.lastErrorReport().find("Disk full in line 0 of module VORTEL   at address "),
        std::string::npos)
        << g.machine.lastErrorReport();
    EXPECT_EQ(g.fileNotes(), "VORTEL.TOP: Disk full\n");
    EXPECT_TRUE(player.readies.empty()) << "the game never got to its Enter prompt";
    EXPECT_EQ(g.sim.files[TOP], old);
}

TEST_F(ProgramRun, EscAtTheSoundQuestionEndsBeforeTheMazeIsRead) {
    // A bad marker line is not noticed when the player leaves at the title.
    std::string data = handMadeDataFile();
    // Replacing three characters with four adds a trailing blank to the first marker. If the
    // marker were absent, replace would throw instead of leaving the data intact.
    data.replace(data.find("<*>"), 3, "<*> ");
    g.sim.files["VORTEL.DAT"] = data;
    ScriptedPlayer player(g, test::ESC_KEY, {});
    EXPECT_EQ(runVortel(g.machine), 0);
    EXPECT_EQ(g.fileNotes(), "") << "a normal end has nothing to add";
    ASSERT_EQ(player.titles.size(), 1U);
    // The snapshot was taken before Esc was typed, so equal rows mean that nothing on the screen's
    // text changed after the answer.
    for (int r = 1; r <= 25; ++r) {
        EXPECT_EQ(g.screenRow(r), player.titles[0].rows[static_cast<std::size_t>(r - 1)]) << r;
    }
}

TEST_F(ProgramRun, BadMarkerLineShowsTheCorruptFileScreenAfterTheAnswer) {
    std::string data = handMadeDataFile();
    // Damages the last marker, where the test above took the first, and keeps the file's length
    // unchanged.
    data.replace(data.rfind("<*>"), 3, "<+>");
    g.sim.files["VORTEL.DAT"] = data;
    ScriptedPlayer player(g, "y", {});
    // A corrupt data file still ends with 0, unlike the failed record write, which ends with 255.
    EXPECT_EQ(runVortel(g.machine), 0);
    ASSERT_EQ(player.titles.size(), 1U);
    EXPECT_TRUE(player.readies.empty());
    EXPECT_EQ(textAt(g.machine.console, 10, 20, 39), " 'VORTEL.DAT' FILE MISSING OR CORRUPT! ");
    EXPECT_GT(g.sim.now() - player.titles[0].at, 5.0);
    EXPECT_NE(g.fileNotes().find("VORTEL.DAT: File corrupt"), std::string::npos) << g.fileNotes();
}

}  // namespace
}  // namespace vortel
