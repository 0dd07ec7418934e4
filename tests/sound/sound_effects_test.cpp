/*
 * Checks each sound effect by the exact list of tones it sends to the speaker, as pairs of
 * frequency and length in timer periods. An effect takes the game state, which holds the sound
 * switch, and the Machine, which queues the tones and owns the random source. The simulated
 * platform keeps the tones, and tonesOf turns them into a list that can be compared whole, so a
 * missing, extra or reordered tone fails. Other tests cover when an effect returns, how effects
 * follow one another and what a muted game leaves untouched.
 */
#include "sound/sound_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "support/sim_game.h"

namespace vortel {
namespace {

using test::SimGame;
constexpr double P = ToneGenerator::PERIOD_SECONDS;
// The jingle's gaps are themselves tones, at the highest frequency playTone accepts and far above
// hearing. They take up time in the queue like the notes around them.
constexpr int REST = 32767;

// (frequency, length in timer periods) of every tone the speaker was given.
using ToneList = std::vector<std::pair<int, long>>;

// Rounds each length to whole periods, so that lists can be compared exactly despite
// floating-point times.
ToneList tonesOf(const SimPlatform& sim) {
    ToneList list;
    for (const auto& tone : sim.tones()) {
        list.emplace_back(tone.frequency, std::lround((tone.end - tone.start) / P));
    }
    return list;
}

long totalPeriods(const ToneList& list) {
    long total = 0;
    for (const auto& tone : list) {
        total += tone.second;
    }
    return total;
}

// The sweep's length per tone, in timer periods, by frequency band.
long sweepPeriods(int f) {
    // The bands are tested from the top down, so each limit belongs to the band above it: 1470
    // lasts 1 period and 1460 lasts 3.
    if (f >= 1470) {
        return 1;
    }
    if (f >= 890) {
        return 3;
    }
    if (f >= 630) {
        return 4;
    }
    return 6;
}

TEST(Sweeps, FallingRunsFrom1800DownTo550InStepsOf10) {
    SimGame g;
    playFallingSweep(g.game, g.machine);
    ToneList expected;
    for (int f = 1800; f >= 550; f -= 10) {
        expected.emplace_back(f, sweepPeriods(f));
    }
    EXPECT_EQ(tonesOf(g.sim), expected);
    // These two checks guard the expected list itself: 34 tones of 1 period, 58 of 3, 26 of 4 and
    // 8 of 6 make 126 tones and 360 periods.
    EXPECT_EQ(expected.size(), 126U);
    EXPECT_EQ(totalPeriods(expected), 360);
}

// A tone's length depends on its frequency alone, so this list is the falling one reversed.
TEST(Sweeps, RisingIsTheSameTonesUpward) {
    SimGame g;
    playRisingSweep(g.game, g.machine);
    ToneList expected;
    for (int f = 550; f <= 1800; f += 10) {
        expected.emplace_back(f, sweepPeriods(f));
    }
    EXPECT_EQ(tonesOf(g.sim), expected);
}

TEST(Sweeps, TheGameIsHeldUntilTheLastToneSounds) {
    SimGame g;
    playRisingSweep(g.game, g.machine);
    const auto& last = g.sim.tones().back();
    // The call returns while its last short tones are still queued: one sounding
    // in its last period and at most one waiting behind it, before the last.
    EXPECT_GE(g.sim.now(), last.end - 3 * P - 1e-9);
    EXPECT_LT(g.sim.now(), last.end);
    // The end falls at exactly the sum of the lengths, so the sweep has no gaps.
    EXPECT_NEAR(last.end, 360 * P, 1e-6);
}

TEST(Alarm, FourPairsOfHighAndLow) {
    SimGame g;
    playAlarm(g.game, g.machine);
    ToneList expected;
    for (int i = 0; i < 4; ++i) {
        expected.emplace_back(1500, 165);
        expected.emplace_back(550, 165);
    }
    EXPECT_EQ(tonesOf(g.sim), expected);
    EXPECT_NEAR(g.sim.tones().back().end, 8 * 165 * P, 1e-6);  // about 2.3 s
}

// The sum times 10 is added to six fixed pitches: 8 + 8 adds 160, so 1700 becomes 1860, and 12 +
// 15 adds 270, giving 1970. The lengths do not change with the arguments.
TEST(Jingle, PitchFollowsTheSumOfItsArguments) {
    const struct {
        int a, b;
        int tones[6];
    } cases[] = {
        {8, 8, {1860, 1595, 1600, 1610, 1735, 1960}},
        {12, 15, {1970, 1705, 1710, 1720, 1845, 2070}},
    };
    for (const auto& c : cases) {
        SimGame g;
        playJingle(g.game, g.machine, c.a, c.b);
        const ToneList expected = {
            {c.tones[0], 1},  {c.tones[1], 66}, {REST, 66},       {c.tones[2], 42}, {REST, 49},
            {c.tones[3], 22}, {REST, 16},       {c.tones[4], 10}, {REST, 10},       {c.tones[5], 3},
        };
        EXPECT_EQ(tonesOf(g.sim), expected) << c.a << "+" << c.b;
        EXPECT_EQ(totalPeriods(expected), 285);
    }
}

// The sum 3277 still fits in 16 bits, but ten times that does not. The error must come before the
// first tone, so that no part of the jingle is heard.
TEST(Jingle, ABaseBeyondSixteenBitsIsAnOverflow) {
    SimGame g;
    try {
        playJingle(g.game, g.machine, 3000, 277);  // 3277 * 10 = 32770
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code(), ErrorCode::Overflow);
    }
    EXPECT_TRUE(g.sim.tones().empty());
}

// The table fits row + 10 * column, raised to 500 where it is lower: row 3, column 49 gives 493
// and plays 500, while column 50 gives 503.
TEST(DotTone, PitchRisesWithTheColumnFromAFloorOf500) {
    const struct {
        int row, column, frequency;
    } cases[] = {
        {3, 3, 500}, {3, 49, 500}, {3, 50, 503}, {23, 78, 803}, {4, 50, 504},
    };
    for (const auto& c : cases) {
        SimGame g;
        playDotTone(g.game, g.machine, c.row, c.column);
        EXPECT_EQ(tonesOf(g.sim), (ToneList{{c.frequency, 6}})) << c.row << "," << c.column;
    }
}

// The pitch is 1000 + 100 * u, rounded to the nearest integer with halves to even: 0.7055475 gives
// 1070.55 and so 1071. The state checked after two clicks is that of the second draw, so a click
// uses up exactly one.
TEST(Click, OneDrawGivesOneToneFrom1000To1100) {
    SimGame g;
    // The first draws from the start state: u = 0.7055475..., 0.5334240...
    playClick(g.game, g.machine);
    playClick(g.game, g.machine);
    EXPECT_EQ(tonesOf(g.sim), (ToneList{{1071, 16}, {1053, 16}}));
    EXPECT_EQ(g.machine.random.state(), 8949370U);

    // States whose next draws are 1/8 and 3/8: 1012.5 and 1037.5 round to even.
    g.sim.clearTones();
    for (std::uint32_t before : {7206465U, 11400769U}) {
        g.machine.random.setState(before);
        playClick(g.game, g.machine);
    }
    EXPECT_EQ(tonesOf(g.sim), (ToneList{{1012, 16}, {1038, 16}}));
}

// The lambdas fix the extra arguments of the two effects that take them, so that all six fit one
// signature. A fresh game for each keeps one effect's tones, draws or waits from being blamed on
// another.
TEST(SoundOff, NoEffectPlaysOrDraws) {
    const std::vector<std::function<void(GameState&, Machine&)>> effects = {
        playClick,
        playFallingSweep,
        playRisingSweep,
        playAlarm,
        [](GameState& game, Machine& machine) { playJingle(game, machine, 8, 8); },
        [](GameState& game, Machine& machine) { playDotTone(game, machine, 3, 50); },
    };
    for (std::size_t i = 0; i < effects.size(); ++i) {
        SimGame g;
        g.game.soundOn = 0;
        effects[i](g.game, g.machine);
        EXPECT_TRUE(g.sim.tones().empty()) << i;
        EXPECT_EQ(g.machine.random.state(), RandomSource::START_STATE) << i;
        EXPECT_EQ(g.sim.now(), 0.0) << i;
    }
}

// The audible click uses up the first draw, so the next one is 0.5334240 with sound on and
// 0.7055475 with it off. Moving or adding a draw in an effect therefore changes later random
// choices too.
TEST(SoundOff, LaterRandomChoicesFollowADifferentSequence) {
    SimGame on;
    SimGame off;
    off.game.soundOn = 0;
    playClick(on.game, on.machine);
    playClick(off.game, off.machine);
    EXPECT_NE(on.machine.random.nextRandom(), off.machine.random.nextRandom());
}

TEST(Sequences, AnEffectWaitsForTheLastToneOfTheOneBefore) {
    SimGame g;
    playAlarm(g.game, g.machine);
    // Taken before the sweep is played, because afterwards the last recorded tone belongs to the
    // sweep.
    const double alarmEnd = g.sim.tones().back().end;
    playFallingSweep(g.game, g.machine);
    // The alarm's eight tones fill places 0 to 7, so place 8 holds the sweep's first tone.
    const auto& first = g.sim.tones()[8];
    EXPECT_EQ(first.frequency, 1800);
    EXPECT_NEAR(first.start, alarmEnd, 1e-9);
    EXPECT_NEAR(g.sim.tones().back().end, (8 * 165 + 360) * P, 1e-6);
}

}  // namespace
}  // namespace vortel
