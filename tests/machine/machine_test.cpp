#include "machine/machine.h"

#include <gtest/gtest.h>

#include "machine/sim/sim_platform.h"

namespace vortel {
namespace {

TEST(Machine, ShowsTheScreenBeforeEverySleepAndEveryPoll) {
    SimPlatform sim;
    Machine machine(sim);
    sim.typeKeyAt(0.01, "k");
    const int before = sim.presentCount();
    // A poll, a sleep until the key comes, a poll.
    EXPECT_EQ(machine.waitForKey(), "k");
    EXPECT_EQ(sim.idleCount(), 1);
    EXPECT_EQ(sim.presentCount(), before + 3);
    machine.pollKey();
    EXPECT_EQ(sim.presentCount(), before + 4);
    // The model alone never reaches the display.
    machine.console.writeText("x");
    EXPECT_EQ(sim.presentCount(), before + 4);
}

TEST(Machine, TheNormalEndShowsTheCursorAndSilencesTheSpeaker) {
    SimPlatform sim;
    Machine machine(sim);
    machine.console.hideCursor();
    EXPECT_FALSE(machine.console.cursorShown());
    machine.playTone(440, 5.0F);
    const int shown = sim.presentCount();
    try {
        machine.endProgram(0);
        FAIL() << "endProgram returned";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 0);
    }
    EXPECT_TRUE(machine.console.cursorShown());
    EXPECT_EQ(sim.presentCount(), shown + 1);
    EXPECT_EQ(sim.stopTimes().size(), 1U);
}

TEST(Machine, ShutDownWritesOutOpenFiles) {
    SimPlatform sim;
    Machine machine(sim);
    machine.files.openFile("OUT.TXT", 1, FileMode::Write);
    machine.files.fileWriteText(1, "kept");
    EXPECT_EQ(sim.files.count("OUT.TXT"), 0U);
    EXPECT_NO_THROW(machine.shutDown());
    EXPECT_EQ(sim.files["OUT.TXT"], "kept");
    // Every way out calls it; a second call finds nothing left to do.
    EXPECT_NO_THROW(machine.shutDown());
    EXPECT_EQ(sim.files["OUT.TXT"], "kept");
}

}  // namespace
}  // namespace vortel
