/*
 * Checks the clock's readings, its time and date texts and the microsecond arithmetic of a local
 * time. A simulated platform stands in for the system: a test sets its time of day or start time,
 * may advance it by seconds, and reads it through a Clock built on it, so no result depends on
 * when the test runs. Readings are compared exactly as singles, since the expected literals round
 * to the same single; the waiting time alone allows a tolerance.
 */
#include "machine/clock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "machine/sim/sim_platform.h"

namespace vortel {
namespace {

TEST(Clock, SecondsSinceMidnightInHundredthsAsASingle) {
    // From 65536 to 131072 neighbouring singles lie 2^-7 apart, so 86399.99 becomes 86400 - 1/128
    // = 86399.9921875.
    const struct {
        int hour, minute, second, hundredths;
        float expected;
    } cases[] = {
        {0, 0, 0, 0, 0.0F},
        {0, 0, 1, 5, 1.05F},
        {12, 0, 0, 50, 43200.5F},
        // Near midnight a single resolves only 1/128 s.
        {23, 59, 59, 99, 86399.9921875F},
    };
    for (const auto& c : cases) {
        SimPlatform sim;
        sim.setTimeOfDay(c.hour, c.minute, c.second, c.hundredths);
        Clock clock(sim);
        EXPECT_EQ(clock.secondsSinceMidnight(), c.expected) << c.hour << ":" << c.minute;
    }
}

TEST(Clock, ReadsWholeHundredthsOnly) {
    SimPlatform sim;
    sim.setTimeOfDay(0, 0, 10, 0);
    Clock clock(sim);
    // The reading cuts off and does not round: 10.0099 s still reads 10.00, and 0.0002 s more
    // makes 10.0101, which reads 10.01.
    sim.advance(0.0099);
    EXPECT_EQ(clock.secondsSinceMidnight(), 10.0F);
    sim.advance(0.0002);
    EXPECT_EQ(clock.secondsSinceMidnight(), 10.01F);
}

TEST(Clock, FallsBackToZeroAtMidnight) {
    SimPlatform sim;
    sim.setTimeOfDay(23, 59, 59, 99);
    Clock clock(sim);
    EXPECT_EQ(clock.secondsSinceMidnight(), 86399.99F);
    sim.advance(0.011);  // 00:00:00.001
    EXPECT_EQ(clock.secondsSinceMidnight(), 0.0F);
    sim.advance(0.01);
    EXPECT_EQ(clock.secondsSinceMidnight(), 0.01F);
}

TEST(Clock, TimeTextRoundsTheSecondsAndNeverWrapsTheHours) {
    // A half second rounds up and carries through minutes and hours: 12:34:59.50 gives 12:35:00.
    // The hour is not taken modulo 24, so 23:59:59.50 gives 24:00:00.
    const struct {
        int hour, minute, second, hundredths;
        const char* expected;
    } cases[] = {
        {9, 5, 7, 0, "09:05:07"},     {12, 34, 56, 49, "12:34:56"}, {12, 34, 56, 50, "12:34:57"},
        {12, 34, 59, 50, "12:35:00"}, {12, 59, 59, 99, "13:00:00"}, {23, 59, 59, 50, "24:00:00"},
        {0, 0, 0, 49, "00:00:00"},
    };
    for (const auto& c : cases) {
        SimPlatform sim;
        sim.setTimeOfDay(c.hour, c.minute, c.second, c.hundredths);
        EXPECT_EQ(Clock(sim).timeText(), c.expected);
    }
}

TEST(Clock, DateTextIsMonthDayYear) {
    SimPlatform sim;
    LocalTime start;
    start.year = 2031;
    start.month = 3;
    start.day = 7;
    sim.setStartTime(start);
    EXPECT_EQ(Clock(sim).dateText(), "03-07-2031");
}

TEST(LocalTimeArithmetic, MicrosecondsOfTheWholeDayBothWays) {
    const struct {
        int hour, minute, second, microsecond;
        std::int64_t expected;
    } cases[] = {
        {0, 0, 0, 0, 0},
        // Beyond 32 bits from 35 minutes into the day on.
        {0, 35, 47, 483'648, std::int64_t{1} << 31},
        {12, 0, 0, 500'000, 43'200'500'000},
        {23, 59, 59, 999'999, 86'399'999'999},
    };
    for (const auto& c : cases) {
        LocalTime t{2026, 12, 24, c.hour, c.minute, c.second, c.microsecond};
        EXPECT_EQ(microsecondOfDay(t), c.expected) << c.hour << ":" << c.minute;
        // No case has a 7 in its time, so a field that setMicrosecondOfDay left unwritten would
        // show up below.
        LocalTime back{2026, 12, 24, 7, 7, 7, 7};
        setMicrosecondOfDay(back, c.expected);
        EXPECT_EQ(back.hour, c.hour);
        EXPECT_EQ(back.minute, c.minute);
        EXPECT_EQ(back.second, c.second);
        EXPECT_EQ(back.microsecond, c.microsecond);
        EXPECT_EQ(back.day, 24) << "the date is left as it is";
    }
}

TEST(Clock, ASimulatedTimeOfDayReadsExactlyAsSetWhateverTheVirtualTime) {
    SimPlatform sim;
    // Three days and an odd fraction of a second have passed; none of it may leak into the time
    // set next. 35 min 47.48 s is (35 * 60 + 47) * 100 + 48 = 214748 hundredths.
    sim.advance(86400.0 * 3 + 1234.5678901);
    sim.setTimeOfDay(0, 35, 47, 48);
    const LocalTime t = sim.localTime();
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 35);
    EXPECT_EQ(t.second, 47);
    EXPECT_EQ(t.microsecond, 480'000);
    EXPECT_EQ(Clock(sim).secondsSinceMidnight(), Clock::readingAt(214'748));
}

TEST(Clock, SecondsUntilTheFirstHundredthThatMeetsACondition) {
    const struct {
        const char* name;
        float from;  // the condition holds from this reading on
        double expected;
    } cases[] = {
        {"holds now", 82800.0F, 0.0},
        {"from a later hundredth", 82800.5F, 0.4955},
        {"half an hour on", 84600.0F, 1799.9955},
        // Nowhere before midnight: until midnight, where the reading falls to 0.
        {"never today", 1e9F, 3599.9955},
    };
    for (const auto& c : cases) {
        SimPlatform sim;
        sim.setTimeOfDay(23, 0, 0, 0);
        // The wait counts from the true time, not from the reading, which is still 82800.00. Half
        // a second on is therefore 0.5 - 0.0045 = 0.4955 s away, and midnight 3600 - 0.0045 =
        // 3599.9955 s.
        sim.advance(0.0045);
        Clock clock(sim);
        const float from = c.from;
        EXPECT_NEAR(clock.secondsUntil([from](float reading) { return reading >= from; }),
                    c.expected, 1e-6)
            << c.name;
    }
}

}  // namespace
}  // namespace vortel
