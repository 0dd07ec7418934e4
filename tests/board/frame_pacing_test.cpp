#include "board/frame_pacing.h"

#include <gtest/gtest.h>

#include "support/sim_game.h"

namespace vortel {
namespace {

using test::SimGame;

// Early in the day a single holds the clock's hundredths exactly.
struct PacedGame : SimGame {
    PacedGame() {
        sim.setTimeOfDay(0, 0, 10, 0);
        game.lastPaceTime = machine.clock.secondsSinceMidnight();
    }
    // The virtual time one paceFrame takes.
    double pace(float delay, int showReadout = 0) {
        const double start = sim.now();
        paceFrame(game, machine, delay, showReadout);
        return sim.now() - start;
    }
};

TEST(PaceFrame, WaitEndsAtTheFirstReadingBeyondTheDelay) {
    const struct {
        const char* name;
        float delay;
        double work;  // the frame's own time before the pacing
        double wait;
    } cases[] = {
        {"default delay", 0.25F, 0.0, 0.26},
        {"work counts towards the delay", 0.25F, 0.10, 0.16},
        {"work longer than the delay", 0.25F, 0.30, 0.0},
        {"work just at the delay", 0.25F, 0.25, 0.01},
        {"delay 0 still waits a hundredth", 0.0F, 0.0, 0.01},
        {"a delay between hundredths", 0.255F, 0.0, 0.26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PacedGame g;
        g.sim.advance(c.work);
        const int idles = g.sim.presentCount();
        EXPECT_NEAR(g.pace(c.delay), c.wait, 1e-6);
        EXPECT_NEAR(g.game.lastPaceTime, 10.0 + c.work + c.wait, 1e-4);
        // One idle per hundredth waited: the wait never spins.
        EXPECT_LE(g.sim.presentCount() - idles, static_cast<int>(c.wait * 100 + 1.5));
    }
}

TEST(PaceFrame, SteadyFramesAtTheDefaultDelay) {
    PacedGame g;
    for (int frame = 0; frame < 50; ++frame) {
        ASSERT_NEAR(g.pace(0.25F), 0.26, 1e-6) << frame;
    }
}

TEST(PaceFrame, MidnightEndsTheWait) {
    // Midnight passed since the last frame: the elapsed time is negative.
    PacedGame g;
    g.sim.setTimeOfDay(0, 0, 0, 2);
    g.game.lastPaceTime = 86399.95;
    EXPECT_EQ(g.pace(0.25F), 0.0);
    EXPECT_NEAR(g.game.lastPaceTime, 0.02, 1e-6);

    // A wait that runs into midnight ends there.
    PacedGame late;
    late.sim.setTimeOfDay(23, 59, 59, 90);
    late.game.lastPaceTime = late.machine.clock.secondsSinceMidnight();
    EXPECT_NEAR(late.pace(0.25F), 0.10, 1e-6);
}

TEST(PaceFrame, FirstCallOfARunDoesNotWait) {
    SimGame g;  // midday, lastPaceTime still 0
    const double start = g.sim.now();
    paceFrame(g.game, g.machine, 0.25F, 0);
    EXPECT_EQ(g.sim.now(), start);
    EXPECT_NEAR(g.game.lastPaceTime, 12 * 3600.0, 0.01);
}

TEST(PaceFrame, ReadoutShowsTheDelayAndPutsTheCursorBack) {
    const struct {
        float delay;
        const char* text;
    } cases[] = {{0.25F, "[ 0.250]"}, {0.26F, "[ 0.260]"}, {0.0F, "[ 0.000]"}};
    for (const auto& c : cases) {
        PacedGame g;
        g.machine.console.setColour(3, 1);
        g.machine.console.placeCursor(7, 33);
        g.pace(c.delay, 1);
        EXPECT_EQ(g.screenRow(25).substr(69, 8), c.text);
        EXPECT_EQ(g.machine.console.cell(25, 70), (Cell{'[', 3, 1, false}));
        EXPECT_EQ(g.machine.console.cell(25, 77), (Cell{']', 3, 1, false}));
        EXPECT_EQ(g.screenRow(25).substr(77), "   ");
        EXPECT_EQ(g.machine.console.cursorRow(), 7);
        EXPECT_EQ(g.machine.console.cursorColumn(), 33);
    }
}

TEST(PaceFrame, NoReadoutWritesNothing) {
    PacedGame g;
    g.machine.console.placeCursor(7, 33);
    const std::uint64_t revision = g.machine.console.revision();
    g.pace(0.2F, 0);
    EXPECT_EQ(g.machine.console.revision(), revision);
    EXPECT_EQ(g.machine.console.cursorRow(), 7);
    EXPECT_EQ(g.machine.console.cursorColumn(), 33);
}

}  // namespace
}  // namespace vortel
