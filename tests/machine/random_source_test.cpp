/*
 * Pins down the random numbers and the real-to-integer conversions by exact values. The draw tests
 * begin with a freshly built RandomSource and compare its state as well as the fraction it
 * returns, because the order of draws and reseeds decides what comes next. The conversion tests
 * use halves, values just short of an integer and the ends of the signed 16-bit range, where
 * another rounding rule would give another answer.
 */
#include "machine/random_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "machine/errors.h"

namespace vortel {
namespace {

TEST(RandomSource, FirstDrawsFromTheStartState) {
    RandomSource random;
    const struct {
        std::uint32_t x;
        float u;
    } expected[] = {{11837123, 0.7055475F}, {8949370, 0.5334240F}, {9722709, 0.5795186F}};
    for (const auto& e : expected) {
        const float u = random.nextRandom();
        EXPECT_EQ(random.state(), e.x);
        EXPECT_NEAR(u, e.u, 1e-7);
        // The fraction is the state over 2^24. A state below 2^24 fits a float's mantissa, so this
        // comparison can be exact: 11837123 / 16777216 gives 0.7055475.
        EXPECT_EQ(u, static_cast<float>(e.x) / 16777216.0F);
    }
}

// The new middle bits come from the top of the double: 1.0 begins 0x3FF0 and is zero after that,
// so 0xB49EC3 becomes 0x3FF0C3.
TEST(RandomSource, ReseedReplacesTheMiddleBitsAndKeepsTheLowByte) {
    struct Case {
        double value;
        std::uint32_t stateAfter;  // after one draw from the start (x = 0xB49EC3)
        std::uint32_t nextState;
    };
    const Case cases[] = {
        {0.0, 0x0000C3, 11430010},
        {1.0, 0x3FF0C3, 11442298},
        // The sign and exponent word and the next word are folded together.
        {-2.0, 0xC000C3, 0},
    };
    for (const Case& c : cases) {
        RandomSource random;
        random.nextRandom();
        random.reseed(c.value);
        EXPECT_EQ(random.state(), c.stateAfter) << c.value;
        // A nextState of 0 in the table means that the following draw is not checked.
        if (c.nextState != 0) {
            random.nextRandom();
            EXPECT_EQ(random.state(), c.nextState) << c.value;
        }
    }
}

TEST(RandomSource, DrawsBeforeAReseedStillShowAfterIt) {
    RandomSource once;
    once.reseed(0);
    RandomSource twice;
    twice.nextRandom();
    twice.reseed(0);
    // Both were reseeded with 0, but the low byte survives from before: twice still carries the
    // 0xC3 of its first draw.
    EXPECT_NE(once.nextRandom(), twice.nextRandom());
}

TEST(RoundToInt, NearestWithHalvesToEven) {
    const struct {
        double value;
        int expected;
    } cases[] = {
        {2.5, 2},           {3.5, 4},         {-2.5, -2},        {-3.5, -4}, {0.5, 0},
        {-0.5, 0},          {1.4999, 1},      {1.5001, 2},       {-1.6, -2}, {32767.4, 32767},
        {-32768.5, -32768}, {32766.5, 32766}, {1070.5547, 1071},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundToInt(c.value), c.expected) << c.value;
    }
    // Just above a half only in the wide mantissa: 1 + 2^-1 + 2^-63.
    EXPECT_EQ(roundToInt(ExtendedReal::fromBits(0x3FFF, 0xC000000000000001)), 2);
}

// The range applies to the rounded result: 32767.5 goes to the even 32768 and fails, while
// -32768.5 goes to -32768 and passes in the test above.
TEST(RoundToInt, BeyondSixteenBitsIsOverflow) {
    for (double value : {32767.5, -32768.6, 40000.0, -1e30, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
        try {
            roundToInt(value);
            ADD_FAILURE() << "no error for " << value;
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.code(), ErrorCode::Overflow);
        }
    }
}

TEST(FloorReal, LargestIntegerNotAbove) {
    EXPECT_EQ(floorReal(-0.5), -1);
    EXPECT_EQ(floorReal(2.999), 2);
    EXPECT_EQ(floorReal(-3.0), -3);
    EXPECT_EQ(floorReal(ExtendedReal(0.9999999) * 4), 3);
}

}  // namespace
}  // namespace vortel
