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

// The wait as it once was, one idle to each next hundredth, kept to check
// that the single sleep ends on the very same reading.
void paceFrameHundredthByHundredth(GameState& game, Machine& machine, SimPlatform& sim,
                                   float delay) {
    for (;;) {
        const ExtendedReal elapsed =
            ExtendedReal(machine.clock.secondsSinceMidnight()) - game.lastPaceTime;
        if (elapsed < 0 || elapsed > delay) {
            break;
        }
        const int intoHundredth = sim.localTime().microsecond % 10000;
        sim.idle((10000 - intoHundredth) / 1e6);
    }
    game.lastPaceTime = machine.clock.secondsSinceMidnight();
}

TEST(PaceFrame, OneSleepEndsOnTheReadingOfTheHundredthByHundredthWait) {
    const struct {
        const char* name;
        int hour, minute, second, hundredths;
        double intoHundredth;  // seconds past the hundredth's start
        float delay;
        double work;  // each frame's own time before the pacing
        int frames;
    } cases[] = {
        {"ordinary frames", 0, 0, 10, 0, 0.0037, 0.25F, 0.004, 20},
        {"ordinary frames late in the day", 21, 17, 3, 41, 0.0011, 0.25F, 0.004, 20},
        {"frames longer than the delay", 10, 0, 0, 0, 0.0, 0.25F, 0.31, 5},
        {"delay 0", 12, 0, 0, 0, 0.0004, 0.0F, 0.0, 20},
        {"delay 0 late in the day", 23, 30, 0, 0, 0.0004, 0.0F, 0.0, 20},
        // Five presses of F from 0.25: frames of 200 and 210 ms, by the time of day.
        {"0.19999997 early", 0, 0, 10, 0, 0.002, 0.25F - 5 * 0.01F, 0.001, 40},
        {"0.19999997 midday", 12, 34, 56, 78, 0.002, 0.25F - 5 * 0.01F, 0.001, 40},
        {"0.19999997 late", 22, 45, 1, 3, 0.002, 0.25F - 5 * 0.01F, 0.001, 40},
        {"across midnight", 23, 59, 59, 20, 0.003, 0.25F, 0.0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PacedGame single;
        PacedGame stepped;
        for (PacedGame* g : {&single, &stepped}) {
            g->sim.setTimeOfDay(c.hour, c.minute, c.second, c.hundredths);
            g->sim.advance(c.intoHundredth);
            g->game.lastPaceTime = g->machine.clock.secondsSinceMidnight();
        }
        for (int frame = 0; frame < c.frames; ++frame) {
            SCOPED_TRACE(frame);
            single.sim.advance(c.work);
            stepped.sim.advance(c.work);
            const int idles = single.sim.idleCount();
            paceFrame(single.game, single.machine, c.delay, 0);
            paceFrameHundredthByHundredth(stepped.game, stepped.machine, stepped.sim, c.delay);
            ASSERT_EQ(single.game.lastPaceTime, stepped.game.lastPaceTime);
            ASSERT_NEAR(single.sim.now(), stepped.sim.now(), 1e-6);
            // One sleep when the frame is held back, none when it is not.
            const bool heldBack = c.work < c.delay || c.delay == 0;
            ASSERT_EQ(single.sim.idleCount() - idles, heldBack ? 1 : 0);
        }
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
