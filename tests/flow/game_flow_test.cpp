#include "flow/game_flow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "flow/game_setup.h"
#include "support/hand_made_data.h"
#include "support/sim_game.h"

namespace vortel {
namespace {

using test::SimGame;

struct EndCase {
    const char* name;
    const char* keyText;
    std::int16_t power, score, gremlinsLeft, prizesTaken;
    bool goesOn;
};

// Printed as its name, in the list of tests and in a failure's report.
void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class EndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndTest, GoesOnOnlyWhileNothingEndsTheGame) {
    const EndCase& c = GetParam();
    GameState game;
    game.keyText = c.keyText;
    game.power = c.power;
    game.score = c.score;
    game.gremlinsLeft = c.gremlinsLeft;
    game.prizesTaken = c.prizesTaken;
    EXPECT_EQ(gameGoesOn(game), c.goesOn);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, EndTest,
    ::testing::Values(EndCase{"Playing", "", 10, 10, 5, 1, true},
                      EndCase{"Cancelled", "X", 10, 10, 5, 1, false},
                      EndCase{"ExtendedKeyLeftInKeyText", "_", 10, 10, 5, 1, true},
                      EndCase{"OtherLetter", "Q", 10, 10, 5, 1, true},
                      EndCase{"PowerJustAboveTheLimit", "", -1999, 10, 5, 1, true},
                      EndCase{"PowerAtTheLimit", "", -2000, 10, 5, 1, false},
                      EndCase{"PowerFarBelow", "", -32768, 10, 5, 1, false},
                      EndCase{"ScoreJustAboveTheLimit", "", 10, -1999, 5, 1, true},
                      EndCase{"ScoreAtTheLimit", "", 10, -2000, 5, 1, false},
                      EndCase{"OneGremlinLeft", "", 10, 10, 1, 1, true},
                      EndCase{"NoGremlinLeft", "", 10, 10, 0, 1, false},
                      EndCase{"FifteenPrizesTaken", "", 10, 10, 5, 16, false},
                      EndCase{"FourteenPrizesTaken", "", 10, 10, 5, 15, true},
                      EndCase{"PastTheLastPrize", "", 10, 10, 5, 17, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

struct WaitCase {
    const char* name;
    int hour, minute, second, hundredths;
    float seconds;
    double least, most;  // virtual seconds the wait may take
};

// Printed as its name, in the list of tests and in a failure's report.
void PrintTo(const WaitCase& c, std::ostream* out) {
    *out << c.name;
}

class WaitSeconds : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitSeconds, ReturnsOnceMoreThanTheTimeHasPassedOrAtMidnight) {
    const WaitCase& c = GetParam();
    SimGame g;
    g.sim.setTimeLimit(60);
    g.sim.setTimeOfDay(c.hour, c.minute, c.second, c.hundredths);
    g.sim.typeKeys("k");
    g.sim.typeKeyAt(g.sim.now() + 0.5, "\r");
    const double start = g.sim.now();
    waitSeconds(g.machine, c.seconds);
    EXPECT_GE(g.sim.now() - start, c.least);
    EXPECT_LE(g.sim.now() - start, c.most);
    // The wait reads no keys.
    g.sim.advance(1.0);
    EXPECT_EQ(g.machine.pollKey(), "k");
    EXPECT_EQ(g.machine.pollKey(), "\r");
}

INSTANTIATE_TEST_SUITE_P(
    Clock, WaitSeconds,
    ::testing::Values(
        // Exactly 5.00 seconds on is not more than 5: the next hundredth ends it.
        WaitCase{"FiveSeconds", 12, 0, 0, 0, 5.0F, 5.005, 5.02},
        WaitCase{"TwoSeconds", 9, 15, 30, 37, 2.0F, 2.005, 2.02},
        WaitCase{"NoTime", 12, 0, 0, 0, 0.0F, 0.005, 0.02},
        WaitCase{"OverMidnight", 23, 59, 59, 0, 5.0F, 0.99, 1.01}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(WaitSeconds, OneSleepEndsOnTheReadingOfTheHundredthByHundredthWait) {
    const struct {
        const char* name;
        int hour, minute, second, hundredths;
        float seconds;
        int sleeps;
    } cases[] = {
        {"the corrupt-file screen", 12, 0, 0, 3, 5.0F, 1},
        {"late in the day", 22, 10, 9, 99, 2.0F, 1},
        {"no time", 12, 0, 0, 0, 0.0F, 1},
        // Midnight ends the wait: one sleep up to it, then the reading is 0.
        {"across midnight", 23, 59, 59, 0, 5.0F, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimGame single;
        SimGame stepped;
        for (SimGame* g : {&single, &stepped}) {
            g->sim.setTimeOfDay(c.hour, c.minute, c.second, c.hundredths);
            g->sim.advance(0.0042);
        }
        waitSeconds(single.machine, c.seconds);
        // The wait as it once was: one idle to each next hundredth.
        const double start = stepped.machine.clock.secondsSinceMidnight();
        for (;;) {
            const double elapsed =
                static_cast<double>(stepped.machine.clock.secondsSinceMidnight()) - start;
            if (elapsed > c.seconds || elapsed < 0.0) {
                break;
            }
            const int into = stepped.sim.localTime().microsecond % 10000;
            stepped.sim.idle((10000 - into) / 1e6);
        }
        EXPECT_EQ(single.machine.clock.secondsSinceMidnight(),
                  stepped.machine.clock.secondsSinceMidnight());
        EXPECT_NEAR(single.sim.now(), stepped.sim.now(), 1e-6);
        EXPECT_EQ(single.sim.idleCount(), c.sleeps);
    }
}

// The first game of a run, set up on the hand-made maze, sound off.
struct NewGame : SimGame {
    NewGame() {
        setMaze(test::handMadeMaze());
        game.soundOn = 0;
        game.frameDelay = 0.25F;
        setUpGame(game, machine);
    }
};

TEST(FrameLoop, AKeyTypedWhileTheFrameIsPacedCountsInThatFrame) {
    NewGame g;
    EXPECT_TRUE(playFrame(g.game, g.machine));
    const double paced = g.sim.now();
    // Esc comes during the next frame's pacing wait; the drain after it takes it.
    g.sim.typeKeyAt(paced + 0.1, test::ESC_KEY);
    g.machine.console.setColour(12, 3);
    EXPECT_FALSE(playFrame(g.game, g.machine));
    EXPECT_GT(g.sim.now() - paced, 0.25);
    EXPECT_EQ(g.game.keyText, "X");
    EXPECT_EQ(g.game.phase, 2);
    // The readout is written in light grey on black whatever was in force.
    EXPECT_EQ(g.screenRow(25).substr(69, 8), "[ 0.250]");
    for (int c = 70; c <= 77; ++c) {
        EXPECT_EQ(g.machine.console.cell(25, c).foreground, 7) << c;
        EXPECT_EQ(g.machine.console.cell(25, c).background, 0) << c;
    }
}

}  // namespace
}  // namespace vortel
