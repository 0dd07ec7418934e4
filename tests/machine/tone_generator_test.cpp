/*
 * Checks how long tones last, when playTone and beep hold the caller up, and which arguments are
 * refused. A call on the Machine asks the ToneGenerator for a length in timer periods, waits for
 * room in the queue and then hands over the tone; the simulated platform records starts, ends,
 * stops and bells. Waits show up as movement of the simulated clock, so they can be compared in
 * units of P. Most tests go through the Machine, and one drives the ToneGenerator directly to show
 * that it leaves the sleeping to its caller.
 */
#include "machine/tone_generator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/sim_game.h"

namespace vortel {
namespace {

using test::SimGame;
constexpr double P = ToneGenerator::PERIOD_SECONDS;

// Rounds because the start and end are floating-point seconds, and their quotient can fall just
// short of a whole number.
long periodsOf(const SimPlatform::RecordedTone& tone) {
    return std::lround((tone.end - tone.start) / P);
}

// ErrorCode{0} stands for "no error" here; exceptions other than RuntimeError pass through and
// fail the test.
ErrorCode errorOf(SimGame& g, int frequency, float ticks) {
    try {
        g.machine.playTone(frequency, ticks);
    } catch (const RuntimeError& error) {
        return error.code();
    }
    return ErrorCode{0};
}

// Two roundings are at work: ticks * 22 goes to the nearest integer n, then 1.5 * n is cut down.
// For 0.3 ticks, 6.6 gives n = 7 and 10.5 gives 10 periods; for 1.5 ticks, n = 33 and 49.5 gives
// 49.
TEST(PlayTone, LengthIsOneAndAHalfPeriodsPerUnitOf22PerTick) {
    const struct {
        float ticks;
        long periods;
    } table[] = {
        {0.05F, 1},  {0.1F, 3},  {0.2F, 6},  {0.3F, 10},  {0.5F, 16}, {0.7F, 22},
        {1.25F, 42}, {1.5F, 49}, {2.0F, 66}, {5.0F, 165}, {1.0F, 33},
    };
    for (const auto& row : table) {
        SimGame g;
        g.machine.playTone(1000, row.ticks);
        ASSERT_EQ(g.sim.tones().size(), 1U) << row.ticks;
        EXPECT_EQ(g.sim.tones()[0].frequency, 1000);
        EXPECT_EQ(periodsOf(g.sim.tones()[0]), row.periods) << row.ticks;
    }
}

TEST(PlayTone, WaitsOnlyWhileTheQueueIsMoreThanOneToneAhead) {
    SimGame g;
    Machine& machine = g.machine;
    machine.playTone(1000, 5);  // sounds from 0 to 165 periods
    EXPECT_EQ(g.sim.now(), 0.0);
    machine.playTone(1100, 5);  // waits until the first is in its last period
    EXPECT_NEAR(g.sim.now(), 164 * P, 1e-5);
    machine.playTone(1200, 5);  // one tone waits, the sounding one is nearly over: no wait
    EXPECT_NEAR(g.sim.now(), 164 * P, 1e-5);
    machine.playTone(1300, 5);  // two wait: until the second sounds and nears its end
    EXPECT_NEAR(g.sim.now(), 329 * P, 1e-5);

    // The tones join without gaps: each starts where the one before ends, however early its call
    // returned.
    ASSERT_EQ(g.sim.tones().size(), 4U);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(g.sim.tones()[i].start, 165.0 * static_cast<double>(i) * P, 1e-9) << i;
        EXPECT_EQ(periodsOf(g.sim.tones()[i]), 165);
    }
}

// A tone of one period is in its last period from the start, so the second call finds room at
// once.
TEST(PlayTone, AOnePeriodToneHoldsNothingUp) {
    SimGame g;
    g.machine.playTone(1000, 0.05F);
    g.machine.playTone(1000, 0.05F);
    EXPECT_EQ(g.sim.now(), 0.0);
    EXPECT_NEAR(g.sim.tones()[1].start, P, 1e-12);
}

// 0.02 * 22 is 0.44, which rounds to n = 0. The call then returns before the check that would
// refuse 5 Hz, and the queued tones keep sounding.
TEST(PlayTone, TooShortToSoundReturnsAtOnceWithoutWaiting) {
    SimGame g;
    g.machine.playTone(1000, 5);
    g.machine.playTone(1000, 5);
    const double before = g.sim.now();
    g.machine.playTone(1000, 0.02F);  // n = 0
    g.machine.playTone(5, 0.02F);     // not even the frequency is looked at
    EXPECT_EQ(g.sim.now(), before);
    EXPECT_EQ(g.sim.tones().size(), 2U);
}

// Only a length of exactly 0 stops the sound; a small positive length that rounds to nothing
// leaves the queue alone.
TEST(PlayTone, ZeroTicksSilencesEverythingAtOnce) {
    SimGame g;
    g.machine.playTone(1000, 5);
    g.machine.playTone(1100, 5);
    const double now = g.sim.now();
    g.machine.playTone(1200, 0.0F);
    ASSERT_EQ(g.sim.stopTimes().size(), 1U);
    EXPECT_EQ(g.sim.stopTimes()[0], now);
    // The queue is empty: the next tone starts now and the bell does not wait.
    g.machine.playTone(1300, 1);
    EXPECT_EQ(g.sim.tones().back().start, now);
    g.sim.clearTones();
    // Cuts off the 1300 Hz tone, so the bell has nothing to wait for and the clock stays at now.
    g.machine.tones.stopAll();
    g.machine.beep();
    EXPECT_EQ(g.sim.bellTimes().back(), now);
}

// Lengths must be at least 0 and below 65535.5, and frequencies run from 37 to 32767 inclusive.
// NaN needs its own row because it compares false with both limits.
TEST(PlayTone, IllegalArguments) {
    const struct {
        int frequency;
        float ticks;
        bool legal;
    } cases[] = {
        {1000, -0.01F, false},   {1000, 65535.5F, false}, {1000, NAN, false},
        {1000, INFINITY, false}, {1000, 65535.4F, true},  {36, 1, false},
        {37, 1, true},           {32767, 1, true},        {32768, 1, false},
        {-1000, 1, false},
    };
    for (const auto& c : cases) {
        SimGame g;
        EXPECT_EQ(errorOf(g, c.frequency, c.ticks),
                  c.legal ? ErrorCode{0} : ErrorCode::IllegalFunctionCall)
            << c.frequency << " Hz for " << c.ticks;
        // A refused call must leave nothing in the queue.
        EXPECT_EQ(g.sim.tones().size(), c.legal ? 1U : 0U);
    }
}

// The bad frequency is reported only once the first tone reaches its last period, so even a
// failing call costs the wait of 164 periods.
TEST(PlayTone, TheFrequencyIsCheckedAfterTheWait) {
    SimGame g;
    g.machine.playTone(1000, 5);
    EXPECT_EQ(errorOf(g, 20, 1), ErrorCode::IllegalFunctionCall);
    EXPECT_NEAR(g.sim.now(), 164 * P, 1e-5);
}

// The first tone lasts 33 periods and is long over after a second. The next one must start at the
// current time, not at the old tone's end.
TEST(PlayTone, AQuietSpellStartsTheNextToneAtOnce) {
    SimGame g;
    g.machine.playTone(1000, 1);
    g.sim.advance(1.0);
    g.machine.playTone(1000, 1);
    EXPECT_EQ(g.sim.tones()[1].start, 1.0);
    EXPECT_EQ(g.sim.now(), 1.0);
}

TEST(Beep, WaitsUntilEveryToneHasEnded) {
    SimGame g;
    g.machine.beep();
    EXPECT_EQ(g.sim.bellTimes(), std::vector<double>{0.0});
    g.machine.playTone(1000, 5);
    g.machine.playTone(1000, 2);
    g.machine.beep();
    ASSERT_EQ(g.sim.bellCount(), 2);
    EXPECT_NEAR(g.sim.bellTimes()[1], (165 + 66) * P, 1e-5);
    // The tolerance above would let the bell ring slightly early; this line does not.
    EXPECT_GE(g.sim.bellTimes()[1], g.sim.tones()[1].end);
}

// Shows the order a caller follows: prepareTone for the length, a sleep of secondsUntilRoom, then
// queueTone. Room comes one period before quiet, so after 164 of 165 periods the first answer is 0
// and the second is still P.
TEST(ToneGenerator, AnswersHowLongToWaitAndNeverSleepsItself) {
    SimPlatform sim;
    ToneGenerator tones(sim);
    EXPECT_EQ(tones.secondsUntilRoom(), 0.0);
    EXPECT_LE(tones.secondsUntilQuiet(), 0.0);
    const int periods = tones.prepareTone(5.0F);
    EXPECT_EQ(periods, 165);
    tones.queueTone(1000, periods);
    // The sounding tone has more than its last period left.
    EXPECT_NEAR(tones.secondsUntilRoom(), 164 * P, 1e-9);
    EXPECT_NEAR(tones.secondsUntilQuiet(), 165 * P, 1e-9);
    sim.advance(164 * P);
    EXPECT_EQ(tones.secondsUntilRoom(), 0.0);
    EXPECT_NEAR(tones.secondsUntilQuiet(), P, 1e-9);
    EXPECT_EQ(tones.prepareTone(0.02F), 0) << "too short to sound";
    EXPECT_EQ(sim.idleCount(), 0);
    // Returns 0 just as the too-short length did, but this call also empties the queue, as the
    // next line shows.
    EXPECT_EQ(tones.prepareTone(0.0F), 0);
    EXPECT_LE(tones.secondsUntilQuiet(), 0.0) << "a length of 0 silences every tone";
}

// The screen is shown before each sleep and poll, so the present count puts a ceiling on how often
// the machine woke up while waiting.
TEST(Waits, SleepRatherThanSpin) {
    SimGame g;
    for (int i = 0; i < 20; ++i) {
        g.machine.playTone(1000, 5);
    }
    g.machine.beep();
    // A handful of idles per tone, never one per poll.
    EXPECT_LT(g.sim.presentCount(), 20 * 4);
    EXPECT_NEAR(g.sim.now(), 20 * 165 * P, 1e-5);
}

}  // namespace
}  // namespace vortel
