#include "flow/title_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "flow/data_file.h"
#include "machine/keys.h"
#include "support/hand_made_data.h"
#include "support/sim_game.h"

namespace vortel {
namespace {

using test::handMadeDataFile;
using test::handMadeLogo;

constexpr int STEPS_ON_TITLE = 35;

class TitleScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        g.sim.files["VORTEL.DAT"] = handMadeDataFile();
        // As the program leaves things before the title.
        g.machine.console.setColour(15, 0);
        openDataFile(g.machine);
    }

    std::string textAt(int row, int column, std::size_t length) const {
        return g.screenRow(row).substr(static_cast<std::size_t>(column - 1), length);
    }

    void expectColours(int row, int first, int last, int foreground, int background) const {
        for (int c = first; c <= last; ++c) {
            const Cell& cell = g.machine.console.cell(row, c);
            EXPECT_EQ(cell.foreground, foreground) << row << "," << c;
            EXPECT_EQ(cell.background, background) << row << "," << c;
            EXPECT_FALSE(cell.blink) << row << "," << c;
        }
    }

    // Row 3 or 15: the gremlin glyph in every fourth column from `position`
    // over columns 1 to 76, light green on black; columns 77 to 80 untouched.
    void expectStrip(int row, int position) const {
        std::string expected;
        for (int c = 1; c <= 76; ++c) {
            expected += (c - 1) % 4 == position - 1 ? static_cast<char>(GREMLIN_GLYPH) : ' ';
        }
        expected += "    ";
        EXPECT_EQ(g.screenRow(row), expected) << "strip row " << row;
        expectColours(row, 1, 76, 10, 0);
    }

    std::size_t clicks() const {
        const auto& tones = g.sim.tones();
        return static_cast<std::size_t>(std::count_if(tones.begin(), tones.end(), [](auto& t) {
            return t.frequency >= 1000 && t.frequency <= 1100;
        }));
    }

    test::SimGame g;
};

TEST_F(TitleScreen, ShowsLogoStripsCreditsAndPrompts) {
    showTitleScreen(g.game, g.machine);

    auto logo = handMadeLogo();
    for (int i = 1; i <= 9; ++i) {
        const std::string& line = logo[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(g.game.boardRows[static_cast<std::size_t>(i)], line);
        std::string expected = std::string(18, ' ') + line;
        expected.resize(80, ' ');
        EXPECT_EQ(g.screenRow(i + 4), expected) << "logo row " << i + 4;
        expectColours(i + 4, 19, 18 + static_cast<int>(line.size()), 15, 0);
    }

    // 35 steps: the lower strip has gone round to 3, the upper one to 2.
    EXPECT_EQ(g.game.lowerStripPos, 3);
    EXPECT_EQ(g.game.upperStripPos, 2);
    expectStrip(3, 2);
    expectStrip(15, 3);

    // The credits: plain light grey text within the row, leaving room for the prompts.
    for (int row = 22; row <= 25; ++row) {
        std::string text = g.screenRow(row);
        EXPECT_NE(text.find_first_not_of(' '), std::string::npos) << "credit row " << row;
        for (int c = 1; c <= 80; ++c) {
            bool prompt = row == 22 && c >= 24 && c <= 50;
            if (!prompt && text[static_cast<std::size_t>(c - 1)] != ' ') {
                expectColours(row, c, c, 7, 0);
            }
        }
    }
    EXPECT_EQ(textAt(22, 24, 27), "   < Press <Esc> to quit! >");
    expectColours(22, 24, 50, 14, 0);
    EXPECT_EQ(textAt(20, 24, 32), "Do you want the sound on(Y/n)? _");
    expectColours(20, 24, 55, 14, 0);
    EXPECT_EQ(textAt(20, 1, 23), std::string(23, ' '));

    // One click a step, about 0.2 seconds apart (the first step does not wait).
    EXPECT_EQ(clicks(), static_cast<std::size_t>(STEPS_ON_TITLE));
    EXPECT_GT(g.sim.now(), 34 * 0.2);
    EXPECT_LT(g.sim.now(), 35 * 0.2 + 0.5);
}

TEST_F(TitleScreen, StripPositionsWrapAndAreNeverReset) {
    struct Case {
        std::int16_t lower, upper, nextLower, nextUpper;
    };
    const Case cases[] = {{0, 0, 1, 4}, {4, 1, 1, 4}, {2, 3, 3, 2}, {3, 4, 4, 3}};
    for (const Case& c : cases) {
        g.game.lowerStripPos = c.lower;
        g.game.upperStripPos = c.upper;
        titleAnimationStep(g.game, g.machine);
        EXPECT_EQ(g.game.lowerStripPos, c.nextLower);
        EXPECT_EQ(g.game.upperStripPos, c.nextUpper);
        expectStrip(3, c.nextUpper);
        expectStrip(15, c.nextLower);
    }
}

struct AnswerCase {
    const char* name;
    std::string key;
    bool goesOn;
    std::int16_t soundOn;
};

// Printed as its name, in the list of tests and in a failure's report.
void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class SoundQuestion : public TitleScreen, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SoundQuestion, TypedAheadKeyAnswersAtOnce) {
    const AnswerCase& c = GetParam();
    g.sim.typeKey(c.key);
    showTitleScreen(g.game, g.machine);
    EXPECT_EQ(askSoundQuestion(g.game, g.machine), c.goesOn);
    EXPECT_EQ(g.game.soundOn, c.soundOn);
    // Answered the moment the question was shown: no step beyond the title's 35.
    EXPECT_EQ(g.game.lowerStripPos, 3);
    EXPECT_EQ(g.sim.keysWaiting(), 0U);
    EXPECT_EQ(clicks(), static_cast<std::size_t>(STEPS_ON_TITLE));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SoundQuestion,
    ::testing::Values(AnswerCase{"UpperN", "N", true, 0}, AnswerCase{"LowerN", "n", true, 0},
                      AnswerCase{"Esc", test::ESC_KEY, false, 2},
                      AnswerCase{"LowerY", "y", true, 2}, AnswerCase{"Enter", "\r", true, 2},
                      AnswerCase{"UpArrow", extendedKey(ScanCode::Up), true, 2},
                      // Extended keys whose scan codes equal the codes of N and Esc
                      // are neither.
                      AnswerCase{"ExtendedCode78", extendedKey(ScanCode{'N'}), true, 2},
                      AnswerCase{"ExtendedCode27", extendedKey(ScanCode{ESC_CHAR}), true, 2}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(TitleScreen, SoundQuestionAnimatesUntilTheKeyComesThenSilencesTheClick) {
    showTitleScreen(g.game, g.machine);
    const double asked = g.sim.now();
    g.sim.typeKeyAt(asked + 3.0, "n");
    EXPECT_TRUE(askSoundQuestion(g.game, g.machine));
    EXPECT_EQ(g.game.soundOn, 0);

    // About 0.2 seconds a step while waiting, each with its click.
    std::size_t waited = clicks() - STEPS_ON_TITLE;
    EXPECT_GE(waited, 13U);
    EXPECT_LE(waited, 16U);
    int position = static_cast<int>((STEPS_ON_TITLE + waited - 1) % 4) + 1;
    EXPECT_EQ(g.game.lowerStripPos, position);
    expectStrip(15, position);

    // From the answer on the strips still move but make no sound.
    std::size_t before = g.sim.tones().size();
    titleAnimationStep(g.game, g.machine);
    EXPECT_EQ(g.sim.tones().size(), before);
}

}  // namespace
}  // namespace vortel
