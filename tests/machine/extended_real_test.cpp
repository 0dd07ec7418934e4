/*
 * Checks a software 80-bit real number bit by bit: against worked values, against a hash that must
 * come out the same on every processor, and, where long double is the x87's own format, against
 * the hardware. Operands come from a seeded generator, a table of edge values and walks over the
 * game's input domains. Results are mostly reduced to a sign-exponent and mantissa pair, then
 * compared directly or passed to a hash or a counting class. The tests share no mutable state,
 * since each makes its own generator and counters. The order of the draws and of the hash
 * additions fixes the expected constant, so reordering either changes it.
 */
#include "machine/extended_real.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "machine/clock.h"
#include "machine/console.h"
#include "machine/random_source.h"

namespace vortel {
namespace {

using Bits = std::pair<std::uint16_t, std::uint64_t>;

// Comparing the pair instead of the values tells -0.0 from 0 and lets a NaN equal itself, payload
// included, which == on the numbers cannot do.
Bits bitsOf(ExtendedReal a) {
    return {a.signExponent(), a.mantissa()};
}

// Only the comparisons with the x87 show values.
[[maybe_unused]] std::string hexOf(ExtendedReal a) {
    char text[40];
    std::snprintf(text, sizeof text, "%04X:%016llX", a.signExponent(),
                  static_cast<unsigned long long>(a.mantissa()));
    return text;
}

// splitmix64: the same operands on every processor.
class Operands {
  public:
    explicit Operands(std::uint64_t seed) : state_(seed) {}
    // The state moves on by a fixed odd step and wraps modulo 2^64, so the sequence depends on
    // nothing but the seed and the number of calls made so far.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15U);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9U;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBU;
        return z ^ (z >> 31);
    }
    // The result lies in 0 to n - 1. n must be positive: zero would divide by zero, and a negative
    // n would turn into a huge unsigned divisor. The slight bias of the remainder does not matter
    // for picking test cases.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

    // A mantissa: random, sparse (exact ties), runs of ones or a few low bits.
    // Each draw is a statement of its own: the order of the operands of one
    // expression is the compiler's choice, and the sequence must be the same
    // everywhere.
    std::uint64_t mantissa() {
        // All five draws are made whatever the kind, so each mantissa uses up the same number of
        // values and the draws after it do not shift with the case chosen.
        const int kind = below(5);
        const std::uint64_t bits = next();
        const int first = below(64);
        const int second = below(64);
        const bool two = below(2) != 0;
        switch (kind) {
            case 0:
                return bits | ExtendedReal::INTEGER_BIT;
            case 1:
                // At most three bits are set. first or second may be 63 and coincide with the
                // integer bit, which leaves a power of two or a two-bit mantissa.
                return ExtendedReal::INTEGER_BIT | (std::uint64_t{1} << first) |
                       (two ? std::uint64_t{1} << second : 0);
            case 2:
                // The shift binds tighter than the or: first = 60 gives 0xF000000000000000, and
                // first = 0 gives all ones.
                return ~std::uint64_t{0} << first | ExtendedReal::INTEGER_BIT;
            case 3:
                // Clears the lowest `first` bits and so leaves a random mantissa with trailing
                // zeros. With first = 0 the mask is zero and nothing is cleared.
                return (bits & ~((std::uint64_t{1} << first) - 1)) | ExtendedReal::INTEGER_BIT;
            default:
                // The low bits lie at least 51 places under the integer bit, so after an alignment
                // shift they can influence a result through rounding alone.
                return ExtendedReal::INTEGER_BIT | (bits & 0xFFF);
        }
    }

    // A finite value of mixed magnitude, with its exponent field near `near`
    // half the time, so that sums cancel and round at every alignment.
    ExtendedReal value(int near) {
        // The sign is drawn before the kind. The float, double and small integer paths return
        // without using it, since they carry a sign of their own.
        const std::uint16_t sign = below(2) != 0 ? ExtendedReal::SIGN_BIT : 0;
        int field = 0;
        switch (below(8)) {
            case 0:
            case 1:
            case 2:
            case 3:
                // Gives near - 70 to near + 70. That is wider than the 64-bit mantissa, so pairs
                // range from full overlap to one operand lying wholly below the other's last bit.
                field = near + below(141) - 70;
                break;
            case 4:
                field = 1 + below(0x7FFE);
                break;
            case 5:
                // Gives 0 to 69 or 0x7FFE - 69 to 0x7FFE. A field of 0 is caught by the range
                // check below and drawn again.
                field = below(2) != 0 ? below(70) : 0x7FFE - below(70);  // the range's ends
                break;
            case 6: {
                // A float or a double, subnormals included.
                if (below(2) != 0) {
                    // Any bit pattern can come up, infinities and NaNs among them, so a caller
                    // that needs a finite number must test the result, as pair() does.
                    return below(2) != 0
                               ? ExtendedReal(bitCast<double>(next()))
                               : ExtendedReal(bitCast<float>(static_cast<std::uint32_t>(next())));
                }
                // The remainder is 0 to 100000, hence -50000 to 50000 after the subtraction, zero
                // included.
                const auto small = static_cast<std::int64_t>(next() % 100001) - 50000;
                return ExtendedReal(small);
            }
            default: {
                // A denormal.
                const std::uint64_t bits = next();
                // Shifting by 1 to 63 clears the integer bit, as an exponent field of 0 requires.
                // A shift of 63 leaves 0 or 1, so a signed zero can come out too.
                return ExtendedReal::fromBits(sign, bits >> (1 + below(63)));
            }
        }
        // near - 70 can drop below 1, or near + 70 rise past the largest finite field. Such a
        // field is replaced by one from the whole normal range, not clamped, which would pile
        // cases up at the ends.
        if (field < 1 || field > 0x7FFE) {
            field = 1 + below(0x7FFE);
        }
        return ExtendedReal::fromBits(static_cast<std::uint16_t>(sign | field), mantissa());
    }

    // A finite operand pair.
    std::pair<ExtendedReal, ExtendedReal> pair() {
        // The first operand is centred within about 100 binary places of 1, where field 0x3FFF
        // stands for 2^0.
        ExtendedReal a = value(0x3FFF + below(200) - 100);
        while (!a.isFinite()) {
            a = value(0x3FFF);
        }
        // A denormal has field 0 but the same scale as field 1. Passing 1 keeps the second operand
        // aligned with the first one's real magnitude.
        const int field = a.exponentField() == 0 ? 1 : a.exponentField();
        ExtendedReal b = value(field);
        while (!b.isFinite()) {
            b = value(field);
        }
        return {a, b};
    }

  private:
    std::uint64_t state_;
};

// The values at the edges: zeros, the ends of the range, denormals,
// subnormal floats and doubles, ties and near ties at 64, 53 and 24 bits.
std::vector<ExtendedReal> edgeValues() {
    std::vector<ExtendedReal> v = {
        ExtendedReal::fromBits(0, 0),
        ExtendedReal::fromBits(0, 1),                          // smallest denormal
        ExtendedReal::fromBits(0, 0x7FFFFFFFFFFFFFFF),         // largest denormal
        ExtendedReal::fromBits(0, 0x4000000000000000),         // a half of the smallest normal
        ExtendedReal::fromBits(1, ExtendedReal::INTEGER_BIT),  // smallest normal
        ExtendedReal::fromBits(1, 0xFFFFFFFFFFFFFFFF),
        ExtendedReal::fromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF),  // largest finite
        ExtendedReal::fromBits(0x7FFE, ExtendedReal::INTEGER_BIT),
        ExtendedReal::infinity(),
        // NaNs: quiet with a payload, signalling, and the invalid operation's.
        ExtendedReal::fromBits(0x7FFF, 0xC000000000001234),
        ExtendedReal::fromBits(0x7FFF, 0x8000000000005678),
        ExtendedReal::defaultNaN(),
        1,
        2,
        3,
        10,
        22,
        100,
        0.5,
        0.01F,
        0.25F,
        0.1,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(),
        std::nextafter(std::numeric_limits<float>::min(), 0.0F),
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(),
        std::nextafter(std::numeric_limits<double>::min(), 0.0),
        std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::uint64_t>::max(),
    };
    // Halfway and one unit either side at each width, at an even and an odd
    // last kept bit, in the normal range and where a single and a double
    // become subnormal.
    for (int keptBits : {64, 53, 24}) {
        // The number of bits dropped on narrowing: 0 for the full mantissa, 11 for a double, 40
        // for a single.
        const int below = 64 - keptBits;
        for (std::uint64_t lastKept : {0U, 1U}) {
            for (int field :
                 {0x3FFF, 0x3FFF - 1022 - 3, 0x3FFF - 126 - 5, 0x3FFF + 1023, 0x3FFF + 127}) {
                // The base mantissa is 0xD555555555555555, an alternating pattern whose last kept
                // bit is then set to 0 or 1 on purpose.
                const std::uint64_t base = ExtendedReal::INTEGER_BIT | 0x5555555555555555U;
                // With nothing dropped there is no halfway point, and the shift by below - 1
                // further down would be a shift by -1, which is undefined. Just the even and the
                // odd mantissa are added.
                if (keptBits == 64) {
                    v.push_back(ExtendedReal::fromBits(static_cast<std::uint16_t>(field),
                                                       (base & ~std::uint64_t{1}) | lastKept));
                    continue;
                }
                // For 24 bits, kept is 0xD55554 or 0xD55555 and half is 2^39. A tie on the first
                // rounds down to 0xD55554, a tie on the second rounds up to 0xD55556, so the pair
                // tells ties-to-even from both ties-up and ties-down.
                const std::uint64_t kept = ((base >> below) & ~std::uint64_t{1}) | lastKept;
                const std::uint64_t half = std::uint64_t{1} << (below - 1);
                for (std::uint64_t rest : {half - 1, half, half + 1, std::uint64_t{0}}) {
                    v.push_back(ExtendedReal::fromBits(static_cast<std::uint16_t>(field),
                                                       (kept << below) | rest));
                }
            }
        }
    }
    // The count is taken before the loop because the loop appends to the same vector; testing
    // against v.size() would never end. The 123 entries (33 listed, 10 at 64 bits, 40 each at 53
    // and 24) become 246.
    const std::size_t positives = v.size();
    for (std::size_t i = 0; i < positives; ++i) {
        // Negation also reaches the zero, the infinity and the NaNs, so the table holds both signs
        // of each.
        v.push_back(-v[i]);
    }
    return v;
}

// FNV-1a over the bits of results: one number that every processor must
// reproduce.
class Fingerprint {
  public:
    // Bytes are taken by shifting, lowest first, and not from memory, so the processor's byte
    // order has no influence. The multiplication wraps modulo 2^64 by design of the hash.
    void add(std::uint64_t bits) {
        for (int i = 0; i < 8; ++i) {
            hash_ = (hash_ ^ ((bits >> (8 * i)) & 0xFF)) * 0x100000001B3U;
        }
    }
    void add(ExtendedReal a) {
        add(a.mantissa());
        // The widening picks the 64-bit overload. A bare 16-bit value would be ambiguous between
        // the integer, float and double overloads.
        add(std::uint64_t{a.signExponent()});
    }
    // Hashes the bit pattern, so results that compare equal, such as 0.0F and -0.0F, still leave
    // different traces.
    void add(float f) { add(std::uint64_t{bitCast<std::uint32_t>(f)}); }
    void add(double d) { add(bitCast<std::uint64_t>(d)); }
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 0xCBF29CE484222325U;
};

TEST(ExtendedReal, ConvertsIntegersFloatsAndDoublesExactly) {
    EXPECT_EQ(bitsOf(1), Bits(0x3FFF, 0x8000000000000000));
    // -3 is -1.5 times 2^1: the field is 0x3FFF + 1 = 0x4000, the sign bit makes it 0xC000, and
    // 1.1 in binary gives a mantissa of 0xC000000000000000.
    EXPECT_EQ(bitsOf(-3), Bits(0xC000, 0xC000000000000000));
    EXPECT_EQ(bitsOf(std::numeric_limits<std::int64_t>::min()), Bits(0xC03E, 0x8000000000000000));
    EXPECT_EQ(bitsOf(std::numeric_limits<std::uint64_t>::max()), Bits(0x403E, 0xFFFFFFFFFFFFFFFF));
    EXPECT_EQ(bitsOf(0.01F), Bits(0x3FF8, 0xA3D70A0000000000));
    // 2^-1074 is subnormal as a double but normal here: 0x3FFF - 1074 = 0x3BCD, with the integer
    // bit set. The conversion therefore has to shift the leading one to the top. The float below
    // works the same way, with 149 in place of 1074.
    EXPECT_EQ(bitsOf(std::numeric_limits<double>::denorm_min()), Bits(0x3BCD, 0x8000000000000000));
    EXPECT_EQ(bitsOf(std::numeric_limits<float>::denorm_min()), Bits(0x3F6A, 0x8000000000000000));
    EXPECT_EQ(bitsOf(-0.0), Bits(0x8000, 0));
    EXPECT_TRUE(ExtendedReal(std::numeric_limits<double>::quiet_NaN()).isNaN());
    EXPECT_TRUE(ExtendedReal(-std::numeric_limits<float>::infinity()).isInfinite());
    // Back again, every float and double the same.
    for (double d : {0.1, -1e300, 5e-324, 2.2250738585072009e-308, 1.0 / 3}) {
        EXPECT_EQ(ExtendedReal(d).toDouble(), d);
    }
    for (float f : {0.25F, 1e-45F, 3.4e38F, -1.17549435e-38F}) {
        EXPECT_EQ(ExtendedReal(f).toFloat(), f);
    }
}

TEST(ExtendedReal, RoundsEachOperationToNearestWithTiesToEven) {
    // 1/3 rounds up in its last place; 2/3 likewise.
    EXPECT_EQ(bitsOf(ExtendedReal(1) / 3), Bits(0x3FFD, 0xAAAAAAAAAAAAAAAB));
    EXPECT_EQ(bitsOf(ExtendedReal(2) / 3), Bits(0x3FFE, 0xAAAAAAAAAAAAAAAB));
    // 2^64 - 1 + 1/2 is halfway: to the even 2^64. 2^64 - 2 + 1/2 stays.
    const ExtendedReal top = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(bitsOf(top + 0.5), Bits(0x403F, 0x8000000000000000));
    EXPECT_EQ(bitsOf((top - 1) + 0.5), Bits(0x403E, 0xFFFFFFFFFFFFFFFE));
    // Just over the half only through a bit far below it: the sticky bit.
    EXPECT_EQ(bitsOf((top - 1) + ExtendedReal::fromBits(0x3FFE, 0x8000000000000001)),
              Bits(0x403E, 0xFFFFFFFFFFFFFFFF));
    // Gradual underflow and overflow.
    const ExtendedReal smallestNormal = ExtendedReal::fromBits(1, ExtendedReal::INTEGER_BIT);
    // Dividing 2^-16382 by 4 moves the mantissa two places down, from 2^63 to 2^61, and the field
    // drops to 0.
    EXPECT_EQ(bitsOf(smallestNormal / 4), Bits(0, 0x2000000000000000));
    EXPECT_EQ(bitsOf(ExtendedReal::fromBits(0, 1) / 2), Bits(0, 0));  // a tie, to even 0
    // 3 / 2 is 1.5 units of the smallest denormal, halfway between 1 and 2, and goes to the even
    // 2. With the line above, both directions of a tie are seen in the denormal range.
    EXPECT_EQ(bitsOf(ExtendedReal::fromBits(0, 3) / 2), Bits(0, 2));
    const ExtendedReal largest = ExtendedReal::fromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF);
    EXPECT_TRUE((largest * 2).isInfinite());
    EXPECT_EQ(bitsOf(-largest - largest), bitsOf(ExtendedReal::infinity(true)));
    // Zeros and the invalid cases.
    EXPECT_EQ(bitsOf(ExtendedReal(3) - 3), Bits(0, 0));
    EXPECT_EQ(bitsOf(ExtendedReal(-0.0) + -0.0), Bits(0x8000, 0));
    EXPECT_EQ(bitsOf(ExtendedReal(0) / 0), bitsOf(ExtendedReal::defaultNaN()));
    EXPECT_EQ(bitsOf(ExtendedReal(-1) / 0), bitsOf(ExtendedReal::infinity(true)));
    // Narrowing rounds once, to the target's own grid.
    EXPECT_EQ((ExtendedReal(1) / 3).toFloat(), 1.0F / 3);
    EXPECT_EQ((ExtendedReal(1) / 3).toDouble(), 1.0 / 3);
    // 24 kept bits leave 0x800000 and a remainder of exactly 2^39, half a unit, so the even 1.0
    // wins.
    EXPECT_EQ(ExtendedReal::fromBits(0x3FFF, 0x8000008000000000).toFloat(), 1.0F);  // a tie
    // One unit over that tie. Rounding to double on the way would drop the last bit, turn the
    // value back into an exact tie and yield 1.0, so this line detects a narrowing done in two
    // steps.
    EXPECT_EQ(ExtendedReal::fromBits(0x3FFF, 0x8000008000000001).toFloat(),
              std::nextafter(1.0F, 2.0F));
    EXPECT_EQ(ExtendedReal(std::numeric_limits<double>::max()).toFloat(),
              std::numeric_limits<float>::infinity());
    // 1e-46 is less than half of the smallest subnormal float, about 1.4e-45, and so rounds to
    // zero and not up to that float.
    EXPECT_EQ(ExtendedReal(1e-46).toFloat(), 0.0F);
}

TEST(ExtendedReal, ComparesAsIeeeNumbers) {
    const ExtendedReal nan = ExtendedReal::defaultNaN();
    // The two zeros differ in their sign bit but must compare equal, so equality cannot be a plain
    // comparison of bits.
    EXPECT_TRUE(ExtendedReal(-0.0) == 0);
    EXPECT_FALSE(ExtendedReal(-0.0) < 0);
    EXPECT_TRUE(ExtendedReal(-1) < ExtendedReal::fromBits(0, 1));
    EXPECT_TRUE(ExtendedReal(-2) < -1);
    // A denormal against the smallest normal: the order has to hold across the step from field 0
    // to field 1.
    EXPECT_TRUE(ExtendedReal::fromBits(0, 5) <
                ExtendedReal::fromBits(1, ExtendedReal::INTEGER_BIT));
    EXPECT_TRUE(ExtendedReal(7) >= 7);
    EXPECT_TRUE(ExtendedReal(7) <= 7);
    EXPECT_TRUE(ExtendedReal(7) > 6.5F);
    // Both sides hold identical bits, so an equality that begins by matching bit patterns would
    // wrongly answer true here.
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    // Each on its own: NaN is neither below, above nor equal to anything.
    EXPECT_FALSE(nan < 1);
    EXPECT_FALSE(nan > 1);
    EXPECT_FALSE(nan <= 1);
    EXPECT_FALSE(nan >= 1);
}

TEST(ExtendedReal, RoundsToIntegersByEachRule) {
    // The expected values are doubles, each of which widens exactly. They are compared as bits, so
    // a rounding of -0.3 to zero must give -0.0 and not 0.
    struct Case {
        double value;
        double floor;
        double halfEven;
        double halfAway;
        std::int64_t truncated;
    };
    const Case cases[] = {
        {2.5, 2, 2, 3, 2},
        {3.5, 3, 4, 4, 3},
        {-2.5, -3, -2, -3, -2},
        {-0.5, -1, -0.0, -1, 0},
        {0.49999999999999994, 0, 0, 0, 0},
        {-0.3, -1, -0.0, -0.0, 0},
        {1e300, 1e300, 1e300, 1e300, std::numeric_limits<std::int64_t>::max()},
        {-1e19, -1e19, -1e19, -1e19, std::numeric_limits<std::int64_t>::min()},
        {123456.75, 123456, 123457, 123457, 123456},
    };
    for (const Case& c : cases) {
        const ExtendedReal x = c.value;
        EXPECT_EQ(bitsOf(x.floor()), bitsOf(c.floor)) << c.value;
        EXPECT_EQ(bitsOf(x.roundHalfEven()), bitsOf(c.halfEven)) << c.value;
        EXPECT_EQ(bitsOf(x.roundHalfAway()), bitsOf(c.halfAway)) << c.value;
        // Truncation goes toward zero, and values beyond the range stick at its ends: 1e300 gives
        // the largest and -1e19 the smallest 64-bit integer.
        EXPECT_EQ(x.toInt64(), c.truncated) << c.value;
    }
    // Halves only the wide mantissa can hold.
    const ExtendedReal justBelowHalf = ExtendedReal::fromBits(0x3FFD, 0xFFFFFFFFFFFFFFFF);
    // This value is 0.5 - 2^-65. Adding a half and taking the floor would give 1, because 1 -
    // 2^-65 needs 65 bits and rounds up as a tie, so the rounding has to look at the fraction
    // itself.
    EXPECT_EQ(bitsOf(justBelowHalf.roundHalfAway()), Bits(0, 0));
    EXPECT_EQ(bitsOf(ExtendedReal::fromBits(0x3FFF, 0xBFFFFFFFFFFFFFFF).roundHalfAway()),
              bitsOf(1));
    EXPECT_EQ(bitsOf(ExtendedReal(1.5).roundHalfAway()), bitsOf(2));
    // A NaN has no nearest end of the range to stick at; the defined answer is 0.
    EXPECT_EQ(ExtendedReal::defaultNaN().toInt64(), 0);
    const struct {
        double value;
        std::uint64_t magnitude;
    } magnitudes[] = {
        {1e19, 10000000000000000000U},
        {1e20, std::numeric_limits<std::uint64_t>::max()},
        {-5, 0},
        {0x1p63, std::uint64_t{1} << 63},
        {1234.9, 1234},
        {0.75, 0},
    };
    for (const auto& m : magnitudes) {
        // Fractions are cut off, anything negative becomes 0, and anything over 2^64 - 1 sticks
        // there. 1e19 and 2^63 lie beyond the signed range and must still come through whole.
        EXPECT_EQ(ExtendedReal(m.value).toUint64(), m.magnitude) << m.value;
    }
    EXPECT_TRUE(ExtendedReal::defaultNaN().floor().isNaN());
    // 10^27 below is 5^27 times 2^27. 5^27 fits in 63 bits and the second factor changes just the
    // exponent, so the expected product is exact. 5^28 would no longer fit in 64 bits.
    EXPECT_EQ(bitsOf(ExtendedReal::powerOfTen(3)), bitsOf(1000));
    EXPECT_EQ(bitsOf(ExtendedReal::powerOfTen(27)),
              bitsOf(ExtendedReal(7450580596923828125ULL) * (std::uint64_t{1} << 27)));
}

// The game's input domains, shared by the comparisons with the x87 and by the
// fingerprint.
constexpr float SPEED_STEP = 0.01F;
constexpr float START_DELAY = 0.25F;
// The slowest delay followed exhaustively; above it the dense sample of all
// floats stands in (the keys reach some 30 million delays up to 262144 s,
// where a step of 0.01 no longer changes a single).
constexpr float SLOWEST_FOLLOWED = 1000.0F;
constexpr int HUNDREDTHS_PER_DAY = 24 * 60 * 60 * 100;
constexpr std::uint32_t RANDOM_STATES = 1U << 24;
// The longest tone, 65535 ticks, is n = 22 * 65535 units.
constexpr std::int64_t MOST_UNITS = 22 * 65535;

// The difference is formed in the wide format and rounded once to a single. A result under zero is
// raised to 0, so a delay of 0 stays at 0; a NaN fails the test and is returned as it is.
float faster(float delay) {
    const float d = (ExtendedReal(delay) - SPEED_STEP).toFloat();
    return d < 0.0F ? 0.0F : d;
}

// There is no ceiling here. reachableDelays applies its own limit, without which its search would
// go on into far larger delays.
float slower(float delay) {
    return (ExtendedReal(delay) + SPEED_STEP).toFloat();
}

// Every delay the speed keys reach from the start, up to SLOWEST_FOLLOWED.
std::vector<float> reachableDelays() {
    // The set marks the delays already queued and also sorts the result, so the order returned
    // does not depend on the order of the search. The start must be in both containers, or it
    // would be followed a second time.
    std::set<float> seen{START_DELAY};
    std::vector<float> todo{START_DELAY};
    while (!todo.empty()) {
        const float d = todo.back();
        todo.pop_back();
        // Both directions are followed from each delay, because every step rounds and a step down
        // followed by a step up need not return to the same single.
        for (float next : {faster(d), slower(d)}) {
            // insert reports whether the value was new. Queueing just the new ones makes the
            // search end, since there are finitely many singles between 0 and the limit.
            if (next <= SLOWEST_FOLLOWED && seen.insert(next).second) {
                todo.push_back(next);
            }
        }
    }
    return {seen.begin(), seen.end()};
}

// The ticks of every tone the game plays: the sweeps' 100 / f for every
// frequency, and the fixed lengths of the effects.
std::vector<float> gameTicks() {
    std::vector<float> ticks = {0.05F, 0.1F, 0.2F, 0.3F, 0.5F, 0.7F, 1.25F, 1.5F, 2.0F, 5.0F};
    for (int f = 37; f <= 32767; ++f) {
        // f converts exactly and the quotient is rounded a second time to a single, as in 100 /
        // 37. The frequencies give 32731 entries on top of the ten fixed lengths.
        ticks.push_back((ExtendedReal(100) / f).toFloat());
    }
    return ticks;
}

// x must be under 2^24. Then it fits a single's 24 bits, and dividing by 2^24 changes just the
// exponent, so the draw is exact and lies in 0 up to but not including 1.
float unitDraw(std::uint32_t x) {
    return static_cast<float>(x) / 16777216.0F;
}

// stride thins the game domains and must be positive, or the loops would not advance. It is part
// of the result: another stride hashes other samples and gives another number.
std::uint64_t fingerprintOfTheGameArithmetic(std::uint32_t stride) {
    Fingerprint print;
    // A fixed sequence of operations on mixed operands.
    Operands operands(20261225);
    for (int i = 0; i < 25000; ++i) {
        const auto [a, b] = operands.pair();
        print.add(a + b);
        print.add(a - b);
        print.add(a * b);
        print.add(a / b);
        print.add(a.toFloat());
        print.add(b.toDouble());
        print.add(a.floor());
        print.add(b.roundHalfEven());
    }
    // Every pair of the edge table.
    const std::vector<ExtendedReal> edges = edgeValues();
    // The table contains infinities and NaNs, so the sign and payload of NaN results count toward
    // the hash. Its 246 entries make 60516 pairs.
    for (ExtendedReal a : edges) {
        for (ExtendedReal b : edges) {
            print.add(a + b);
            print.add(a - b);
            print.add(a * b);
            print.add(a / b);
        }
        print.add(a.toFloat());
        print.add(a.toDouble());
        print.add(a.roundHalfAway());
        // The cast keeps the two's complement bits of negative results and selects the integer
        // overload.
        print.add(static_cast<std::uint64_t>(a.toInt64()));
    }
    // And a sample of each domain of the game.
    for (int h = 0; h < HUNDREDTHS_PER_DAY; h += static_cast<int>(stride)) {
        print.add(Clock::readingAt(h));
    }
    const std::vector<float> delays = reachableDelays();
    // The delays come sorted, so stepping by index selects the same ones everywhere.
    for (std::size_t i = 0; i < delays.size(); i += stride) {
        print.add(faster(delays[i]));
        print.add(slower(delays[i]));
        const PictureNumber p = pictureNumber(delays[i], 3);
        print.add(p.whole);
        print.add(p.fraction);
    }
    // The domain has 2^24 states, so a coarser step is used: with a stride of 97 it is 9797, which
    // gives 1713 samples.
    for (std::uint32_t x = 0; x < RANDOM_STATES; x += stride * 101) {
        const ExtendedReal u = unitDraw(x);
        print.add(floorReal(u * 100));
        print.add(floorReal(u * 200));
        print.add(floorReal(u * 10));
        print.add(roundHalfEven(u * 100 + 1000));
        print.add(roundHalfEven(u * 100));
    }
    for (std::int64_t n = 0; n <= MOST_UNITS; n += stride) {
        const ExtendedReal units = n;
        // The half is floored before it is added: n = 5 gives 5 + 2 = 7, not 7.5.
        print.add((units + floorReal(units / 2)).toDouble());
    }
    for (float ticks : gameTicks()) {
        print.add(roundHalfEven(ExtendedReal(22) * ticks));
    }
    for (int v = -32768; v <= 32767; v += static_cast<int>(stride)) {
        print.add(pictureNumber(v, 0).whole);
        print.add(roundHalfEven(ExtendedReal(v) / 100));
    }
    return print.value();
}

// Every processor must compute these very bits; amd64 and i386 show above
// that they are the x87's.
constexpr std::uint64_t GAME_ARITHMETIC_FINGERPRINT = 0x64511CB878E2DAD2;

TEST(ExtendedReal, FingerprintIsTheSameOnEveryProcessor) {
    // The expected constant belongs to this stride of 97.
    const std::uint64_t print = fingerprintOfTheGameArithmetic(97);
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(print));
    EXPECT_EQ(print, GAME_ARITHMETIC_FINGERPRINT) << "this processor computes " << text;
}

// The 32-bit processors multiply and divide with 32-bit halves, the 64-bit
// ones with the compiler's unsigned __int128: the fingerprint sees each only
// where it runs, so here both meet, on the 128-bit steps themselves and on
// the operations built of them.
#ifdef __SIZEOF_INT128__
TEST(ExtendedReal, HalvesGiveTheBitsOfTheCompilersWideIntegers) {
    using extended_detail::divideWide;
    using extended_detail::wideProduct;
    constexpr auto HALVES = WideIntegers::Halves;
    constexpr auto INT128 = WideIntegers::Int128;
    // Differences are counted and checked once at the end, so a broken step yields one failure and
    // not millions of messages.
    long differences = 0;
    const auto steps = [&](std::uint64_t a, std::uint64_t b, std::uint64_t low) {
        const extended_detail::Wide mine = wideProduct<HALVES>(a, b);
        const extended_detail::Wide theirs = wideProduct<INT128>(a, b);
        differences += mine.hi != theirs.hi || mine.lo != theirs.lo ? 1 : 0;
        // A divisor with its top bit set, above the high half.
        const std::uint64_t divisor = b | ExtendedReal::INTEGER_BIT;
        // Reducing a first keeps the high half smaller than the divisor. That is what makes the
        // quotient of the 128-bit number fit in 64 bits.
        const std::uint64_t high = a % divisor;
        std::uint64_t myRemainder = 0;
        std::uint64_t theirRemainder = 0;
        const std::uint64_t q = divideWide<HALVES>(high, low, divisor, myRemainder);
        // The left side of || is evaluated completely before the right, so theirRemainder has been
        // written by the time the two remainders are compared.
        differences += q != divideWide<INT128>(high, low, divisor, theirRemainder) ||
                               myRemainder != theirRemainder
                           ? 1
                           : 0;
    };
    constexpr std::uint64_t ALL = ~std::uint64_t{0};
    // Values on either side of 2^32 and 2^63 and next to the top, where carries between the 32-bit
    // halves appear or just fail to.
    const std::uint64_t ends[] = {0,
                                  1,
                                  0xFFFFFFFF,
                                  0x100000000,
                                  ExtendedReal::INTEGER_BIT,
                                  ExtendedReal::INTEGER_BIT + 1,
                                  ALL - 0xFFFFFFFF,
                                  ALL - 1,
                                  ALL};
    for (std::uint64_t a : ends) {
        for (std::uint64_t b : ends) {
            for (std::uint64_t low : ends) {
                steps(a, b, low);
                // This a is one less than the divisor, so high stays at divisor - 1 and the
                // quotient is 2^64 - 1 or 2^64 - 2, where an estimate made from 32-bit halves is
                // most easily too large.
                steps((b | ExtendedReal::INTEGER_BIT) - 1, b, low);  // the largest quotient
            }
        }
    }
    Operands operands(3);
    for (int i = 0; i < 1000000; ++i) {
        // The shift of 0 to 63 yields left operands of every length. They cannot become zero,
        // because the top bit of a mantissa is set.
        const std::uint64_t a = operands.mantissa() >> operands.below(64);
        const std::uint64_t b = operands.mantissa();
        steps(a, b, operands.mantissa());
        const auto [x, y] = operands.pair();
        using Halves = ExtendedArithmetic<PlantedFault::None, HALVES>;
        using Int128 = ExtendedArithmetic<PlantedFault::None, INT128>;
        // The whole operations are compared as well, so that normalising and rounding around the
        // wide steps are covered and not just the steps.
        differences += bitsOf(Halves::multiply(x, y)) != bitsOf(Int128::multiply(x, y)) ? 1 : 0;
        differences += bitsOf(Halves::divide(x, y)) != bitsOf(Int128::divide(x, y)) ? 1 : 0;
    }
    EXPECT_EQ(differences, 0);
}
#endif

// Where the compiler's long double is the x87's 80-bit type, the hardware
// is the reference: each result is compared with it bit for bit.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384

// The first float above 2979 ticks, which round beyond 65535 units.
constexpr std::uint32_t LONGEST_TICKS_BITS = 0x453A3000;

#ifdef __OPTIMIZE__
constexpr int EVERY = 1;
#else
// Unoptimised builds (the sanitizers' run) take every 16th case of the
// exhaustive domains; the optimised build runs them whole.
constexpr int EVERY = 16;
#endif

// Copies the 64-bit mantissa and then the 16-bit sign and exponent into the ten bytes that the x87
// uses, lowest byte first. No number is converted, so denormals and NaN payloads arrive unchanged.
long double laidOver(ExtendedReal a) {
    long double x = 0;
    const std::uint64_t mantissa = a.mantissa();
    const std::uint16_t signExponent = a.signExponent();
    std::memcpy(&x, &mantissa, 8);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &signExponent, 2);
    return x;
}

// Reads just the ten value bytes, since the padding after them is unspecified. It must stay below
// the earlier tests: for calls such as bitsOf(1) or bitsOf(0.5) this overload would be preferred
// over the conversion to ExtendedReal, and those tests would then examine the hardware's bits.
Bits bitsOf(long double x) {
    std::uint64_t mantissa = 0;
    std::uint16_t signExponent = 0;
    std::memcpy(&mantissa, &x, 8);
    std::memcpy(&signExponent, reinterpret_cast<const char*>(&x) + 8, 2);
    return {signExponent, mantissa};
}

// Counts the results that differ from the x87's, by operation, and shows the
// first few of them.
class Comparison {
  public:
    // a and b serve just for the message; the verdict comes from the two bit pairs. Each mismatch
    // is counted under its operation, but the text stops after ten.
    void check(const std::string& what, ExtendedReal a, ExtendedReal b, Bits mine, Bits x87) {
        ++cases_;
        if (mine == x87) {
            return;
        }
        ++mismatches_[what];
        if (shown_++ < 10) {
            ADD_FAILURE() << what << " of " << hexOf(a) << " and " << hexOf(b) << ": "
                          << hexOf(ExtendedReal::fromBits(mine.first, mine.second)) << ", the x87 "
                          << hexOf(ExtendedReal::fromBits(x87.first, x87.second));
        }
    }
    // Moves the counter past the limit, so mismatches are still counted but raise no failures. It
    // has to be called before the comparisons of a test that expects mismatches.
    void quiet() { shown_ = 1000; }
    long cases() const { return cases_; }
    // Uses find because operator[] would insert an entry and is not available on a const map. An
    // operation with no entry has had no mismatch.
    long mismatches(const std::string& what) const {
        const auto found = mismatches_.find(what);
        return found == mismatches_.end() ? 0 : found->second;
    }
    long mismatches() const {
        long all = 0;
        for (const auto& [what, count] : mismatches_) {
            all += count;
        }
        return all;
    }

  private:
    long cases_ = 0;
    int shown_ = 0;
    std::map<std::string, long> mismatches_;
};

// The pattern sits in the mantissa half with a zero in front, so narrowed results can go through
// the same check. A failure message therefore shows raw float bits there, not a number in the wide
// format.
Bits bitsOfFloat(float f) {
    return {0, bitCast<std::uint32_t>(f)};
}

Bits bitsOfDouble(double d) {
    return {0, bitCast<std::uint64_t>(d)};
}

// F selects the rounding used by the software side, while the hardware side stays the same. One
// function can thus show both that the sound arithmetic agrees and that a planted fault is
// noticed.
template <PlantedFault F>
void compareOperations(ExtendedReal a, ExtendedReal b, Comparison& c) {
    using Arithmetic = ExtendedArithmetic<F>;
    const long double x = laidOver(a);
    const long double y = laidOver(b);
    c.check("+", a, b, bitsOf(Arithmetic::add(a, b)), bitsOf(x + y));
    c.check("-", a, b, bitsOf(Arithmetic::subtract(a, b)), bitsOf(x - y));
    c.check("*", a, b, bitsOf(Arithmetic::multiply(a, b)), bitsOf(x * y));
    c.check("/", a, b, bitsOf(Arithmetic::divide(a, b)), bitsOf(x / y));
    // Narrowing takes a single operand; b is passed along for the message.
    c.check("float", a, b, bitsOfFloat(Arithmetic::toFloat(a)), bitsOfFloat(static_cast<float>(x)));
    c.check("double", a, b, bitsOfDouble(Arithmetic::toDouble(a)),
            bitsOfDouble(static_cast<double>(x)));
}

void compareOneValue(ExtendedReal a, ExtendedReal b, Comparison& c) {
    const long double x = laidOver(a);
    const long double y = laidOver(b);
    c.check("floor", a, b, bitsOf(a.floor()), bitsOf(std::floor(x)));
    // nearbyint follows the current rounding mode, which by default sends ties to the even
    // neighbour. std::round below sends them away from zero whatever the mode.
    c.check("half even", a, b, bitsOf(a.roundHalfEven()), bitsOf(std::nearbyint(x)));
    c.check("half away", a, b, bitsOf(a.roundHalfAway()), bitsOf(std::round(x)));
    // Converting a long double beyond the 64-bit range is undefined in C++, so there is no
    // reference there. A NaN fails this test too and is skipped.
    if (std::fabs(x) < 0x1p63L) {
        c.check("int64", a, b, {0, static_cast<std::uint64_t>(a.toInt64())},
                {0, static_cast<std::uint64_t>(static_cast<std::int64_t>(x))});
    }
    // Packs the five answers into one number, one bit each: 7 against 7 sets <=, == and >=, which
    // makes 2 + 4 + 16 = 22. A NaN on either side must give 0.
    const auto order = [](bool lt, bool le, bool eq, bool gt, bool ge) {
        return static_cast<std::uint64_t>(lt | le << 1 | eq << 2 | gt << 3 | ge << 4);
    };
    c.check("compare", a, b, {0, order(a<b, a <= b, a == b, a> b, a >= b)},
            {0, order(x<y, x <= y, x == y, x> y, x >= y)});
}

template <PlantedFault F>
void compareEdgesAndRandomOperands(Comparison& c, int randomPairs) {
    const std::vector<ExtendedReal> edges = edgeValues();
    for (ExtendedReal a : edges) {
        for (ExtendedReal b : edges) {
            compareOperations<F>(a, b, c);
        }
    }
    // The seed is fixed here, so every F meets the same operands.
    Operands operands(1);
    for (int i = 0; i < randomPairs; ++i) {
        const auto [a, b] = operands.pair();
        compareOperations<F>(a, b, c);
    }
}

TEST(ExtendedRealAgainstX87, EdgesAndRandomOperandsBitForBit) {
    Comparison c;
    compareEdgesAndRandomOperands<PlantedFault::None>(c, 1000000);
    const std::vector<ExtendedReal> edges = edgeValues();
    for (ExtendedReal a : edges) {
        for (ExtendedReal b : edges) {
            compareOneValue(a, b, c);
        }
    }
    Operands operands(2);
    for (int i = 0; i < 300000; ++i) {
        const auto [a, b] = operands.pair();
        compareOneValue(a, b, c);
        // Near integers and halves, where the roundings part ways.
        const ExtendedReal near = ExtendedReal(operands.below(2000) - 1000) / 2;
        // The offset is 2^0 down to 2^-69, and the sign below is -1, 0 or 1. That places values on
        // a tie, just beside it, or so close that the offset vanishes in the sum.
        const auto offsetField = static_cast<std::uint16_t>(0x3FFF - operands.below(70));
        const int offsetSign = operands.below(3) - 1;
        compareOneValue(
            near + ExtendedReal::fromBits(offsetField, ExtendedReal::INTEGER_BIT) * offsetSign,
            near, c);
        // Floats and doubles in: exact on both sides.
        const auto raw = operands.next();
        c.check("from double", a, b, bitsOf(ExtendedReal(bitCast<double>(raw))),
                bitsOf(static_cast<long double>(bitCast<double>(raw))));
        const auto single = bitCast<float>(static_cast<std::uint32_t>(raw));
        c.check("from float", a, b, bitsOf(ExtendedReal(single)),
                bitsOf(static_cast<long double>(single)));
        // The shift gives integers of every length. Only an unshifted draw can be negative, since
        // any shift clears the top bit.
        const auto whole = static_cast<std::int64_t>(raw >> operands.below(64));
        c.check("from int64", a, b, bitsOf(ExtendedReal(whole)),
                bitsOf(static_cast<long double>(whole)));
    }
    for (int n = 0; n <= 27; ++n) {
        // Up to 10^27 every power fits the 64-bit mantissa exactly, so both sides have just one
        // right answer.
        c.check("10^n", n, 0, bitsOf(ExtendedReal::powerOfTen(n)), bitsOf(std::pow(10.0L, n)));
        // The C library's powl is a unit off at some negative powers (10^-2):
        // the correctly rounded quotient is the reference there.
        c.check("10^-n", n, 0, bitsOf(ExtendedReal::powerOfTen(-n)),
                bitsOf(1.0L / std::pow(10.0L, n)));
    }
    EXPECT_EQ(c.mismatches(), 0) << "of " << c.cases() << " results";
    // Guards against a pass that compared too little: the million random pairs alone give six
    // results each, which is 6000000, and everything else comes on top.
    EXPECT_GT(c.cases(), 6000000);
}

TEST(ExtendedRealAgainstX87, PlantedRoundingFaultsAreCaught) {
    for (PlantedFault fault : {PlantedFault::TiesRoundUp, PlantedFault::StickyDropped}) {
        Comparison c;
        // Without this the expected mismatches would be reported as failures of the test itself.
        c.quiet();
        // The fault is a template argument and must be known at compile time, so the loop variable
        // has to be turned into one by a branch.
        if (fault == PlantedFault::TiesRoundUp) {
            compareEdgesAndRandomOperands<PlantedFault::TiesRoundUp>(c, 200000);
        } else {
            compareEdgesAndRandomOperands<PlantedFault::StickyDropped>(c, 200000);
        }
        const char* name =
            fault == PlantedFault::TiesRoundUp ? "ties rounded up" : "sticky dropped";
        for (const char* what : {"+", "-", "*", "float", "double"}) {
            EXPECT_GT(c.mismatches(what), 0) << name << " unseen in " << what;
        }
        // Division is demanded for the dropped sticky bit alone. A normal quotient of two 64-bit
        // mantissas is never exactly halfway: a 65-bit odd quotient would have to divide a 64-bit
        // dividend. Ties rounded up can therefore show in a quotient just where the result is
        // denormal.
        if (fault == PlantedFault::StickyDropped) {
            EXPECT_GT(c.mismatches("/"), 0) << name << " unseen in /";
        }
    }
}

// The domains of the game's formulas, each computed with ExtendedReal and
// with the x87's long double, the results compared bit for bit.
class DomainRun {
  public:
    // One object stands for one domain: check collects and the destructor reports. The pointer to
    // the name is kept, not a copy, so the name must outlive the object, as the string literals
    // passed here do.
    explicit DomainRun(const char* name) : name_(name) {}
    template <typename Value>
    void check(Value input, Bits mine, Bits x87) {
        ++cases_;
        // The counter advances on a mismatch alone, because && stops at equal results. The first
        // five are shown, the rest just counted.
        if (mine != x87 && ++mismatches_ <= 5) {
            ADD_FAILURE() << name_ << " at " << input << ": "
                          << hexOf(ExtendedReal::fromBits(mine.first, mine.second)) << ", the x87 "
                          << hexOf(ExtendedReal::fromBits(x87.first, x87.second));
        }
    }
    // The verdict falls when the object leaves its scope, which is why several tests put each run
    // in a block of its own. EXPECT can be used here; an ASSERT returns from the function and is
    // not allowed in a destructor.
    ~DomainRun() {
        EXPECT_EQ(mismatches_, 0) << name_ << ": of " << cases_ << " cases";
        std::printf("  %-40s %10ld cases\n", name_, cases_);
    }

  private:
    const char* name_;
    long cases_ = 0;
    long mismatches_ = 0;
};

Bits truthOf(bool b) {
    return {0, b ? 1U : 0U};
}

TEST(ExtendedRealAgainstX87, ClockReadingAndPacingAtEveryHundredthOfTheDay) {
    DomainRun reading("clock reading");
    DomainRun pacing("frame pacing");
    constexpr float DELAY = 0.25F;
    for (int h = 0; h < HUNDREDTHS_PER_DAY; h += EVERY) {
        const float now = Clock::readingAt(h);
        const auto x87 = static_cast<float>(static_cast<long double>(h) / 100.0L);
        reading.check(h, bitsOfFloat(now), bitsOfFloat(x87));
        // A wait that began a frame's length ago, or a hundredth either side.
        for (int back : {24, 25, 26}) {
            // In the first moments of the day the start is held at 0: h = 10 with back = 25 takes
            // the reading at 0, not at a negative time. The readings are rounded to singles, 1/128
            // s apart late in the day, so 25 hundredths can come out on either side of DELAY.
            const double since = Clock::readingAt(h < back ? 0 : h - back);
            const ExtendedReal elapsed = ExtendedReal(now) - since;
            const long double x87Elapsed = static_cast<long double>(now) - since;
            pacing.check(h, truthOf(elapsed < 0 || elapsed > DELAY),
                         truthOf(x87Elapsed < 0.0L || x87Elapsed > DELAY));
        }
    }
}

TEST(ExtendedRealAgainstX87, SpeedStepOverEveryReachableDelayAndASampleOfAllFloats) {
    // Repeats the steps of faster with the hardware's type, including the single rounding and the
    // raise to 0. The two must be changed together.
    const auto x87Faster = [](float d) {
        const auto r = static_cast<float>(static_cast<long double>(d) - SPEED_STEP);
        return r < 0.0F ? 0.0F : r;
    };
    const auto x87Slower = [](float d) {
        return static_cast<float>(static_cast<long double>(d) + SPEED_STEP);
    };
    {
        DomainRun run("speed step, every reachable delay");
        for (float d : reachableDelays()) {
            run.check(d, bitsOfFloat(faster(d)), bitsOfFloat(x87Faster(d)));
            run.check(d, bitsOfFloat(slower(d)), bitsOfFloat(x87Slower(d)));
        }
    }
    DomainRun run("speed step, every 4093rd float");
    // The counter has 64 bits because a 32-bit one could not exceed the limit and the loop would
    // not end. The odd step varies the low mantissa bits, and the roughly one million patterns
    // include negative numbers, infinities and NaNs.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFU; bits += 4093) {
        const auto d = bitCast<float>(static_cast<std::uint32_t>(bits));
        run.check(d, bitsOfFloat(faster(d)), bitsOfFloat(x87Faster(d)));
        run.check(d, bitsOfFloat(slower(d)), bitsOfFloat(x87Slower(d)));
    }
}

// One random-draw formula over every state of the generator.
template <typename Mine, typename X87>
void everyRandomState(const char* name, Mine mine, X87 x87) {
    DomainRun run(name);
    for (std::uint32_t x = 0; x < RANDOM_STATES; x += EVERY) {
        const float u = unitDraw(x);
        // The same exact draw goes to both formulas, so a difference can stem just from the
        // arithmetic inside them.
        run.check(x, bitsOf(mine(ExtendedReal(u))), bitsOf(x87(static_cast<long double>(u))));
    }
}

TEST(ExtendedRealAgainstX87, RandomDrawsAtEveryGeneratorState) {
    // The largest draw is 1 - 2^-24, for which 100 u stays under 100 and the floor is 99.
    everyRandomState(
        "floor(100 u): a cell, an eating's power",
        [](ExtendedReal u) { return floorReal(u * 100); },
        [](long double u) { return std::floor(u * 100.0L); });
    everyRandomState(
        "floor(200 u): a catch's power", [](ExtendedReal u) { return floorReal(u * 200); },
        [](long double u) { return std::floor(u * 200.0L); });
    everyRandomState(
        "floor(10 u): a heading's part", [](ExtendedReal u) { return floorReal(u * 10); },
        [](long double u) { return std::floor(u * 10.0L); });
    everyRandomState(
        "round(100 u + 1000): a click's pitch",
        [](ExtendedReal u) { return roundHalfEven(u * 100 + 1000); },
        [](long double u) { return std::nearbyint(u * 100.0L + 1000); });
    everyRandomState(
        "round(100 u): a step onto a dot", [](ExtendedReal u) { return roundHalfEven(u * 100); },
        [](long double u) { return std::nearbyint(u * 100.0L); });
    DomainRun count("round(score / 100): the gremlins");
    // All 65536 scores run in every build. They contain the exact ties: 50 / 100 goes to 0 and 150
    // / 100 to 2.
    for (int score = -32768; score <= 32767; ++score) {
        count.check(score, bitsOf(roundHalfEven(ExtendedReal(score) / 100)),
                    bitsOf(std::nearbyint(static_cast<long double>(score) / 100.0L)));
    }
}

TEST(ExtendedRealAgainstX87, ToneLengthsAndPitches) {
    {
        DomainRun run("periods n + floor(n / 2), every n");
        for (std::int64_t n = 0; n <= MOST_UNITS; n += EVERY) {
            const ExtendedReal units = n;
            const auto x87 = static_cast<long double>(n);
            run.check(n, bitsOfDouble((units + floorReal(units / 2)).toDouble()),
                      bitsOfDouble(static_cast<double>(x87 + std::floor(x87 / 2))));
        }
    }
    // The product is formed in the wide format and rounded once to a whole number: 1.25 ticks give
    // 27.5, a tie that goes to the even 28.
    const auto units = [](float ticks) { return roundHalfEven(ExtendedReal(22) * ticks); };
    const auto x87Units = [](float ticks) { return std::nearbyint(22.0L * ticks); };
    {
        DomainRun run("units round(22 ticks), the game's ticks");
        for (float ticks : gameTicks()) {
            run.check(ticks, bitsOf(units(ticks)), bitsOf(x87Units(ticks)));
        }
    }
    {
        DomainRun run("units round(22 ticks), every 257th float");
        // For positive floats a larger bit pattern means a larger number, so counting through
        // patterns climbs from 0 to the limit and samples every magnitude on the way.
        for (std::uint32_t bits = 0; bits <= LONGEST_TICKS_BITS; bits += 257) {
            const auto ticks = bitCast<float>(bits);
            run.check(ticks, bitsOf(units(ticks)), bitsOf(x87Units(ticks)));
        }
    }
    {
        DomainRun run("sweep ticks 100 / f, every frequency");
        for (int f = 37; f <= 32767; ++f) {
            run.check(f, bitsOfFloat((ExtendedReal(100) / f).toFloat()),
                      bitsOfFloat(static_cast<float>(100.0L / f)));
        }
    }
    DomainRun run("jingle pitch round(base + offset)");
    for (int sum = -3276; sum <= 3276; ++sum) {
        // Every base up to 32760 either way is a whole number that a single holds exactly. The
        // sums are exact as well, and the rounding must leave them unchanged.
        const auto base = static_cast<float>(sum * 10);
        for (int offset : {1700, 1435, 1440, 1450, 1575, 1800}) {
            run.check(sum, bitsOf(roundHalfEven(ExtendedReal(base) + offset)),
                      bitsOf(std::nearbyint(static_cast<long double>(base) + offset)));
        }
    }
}

// The number of a picture as the x87 gave it.
PictureNumber x87PictureNumber(double value, int decimals) {
    const long double scale = std::pow(10.0L, decimals);
    // Scales, rounds half away from zero, then splits: -1.5 with three decimals becomes -1500,
    // hence negative, whole 1 and fraction 500.
    const long double scaled = std::round(static_cast<long double>(value) * scale);
    PictureNumber p;
    // The sign comes from the rounded number. -0.0001 with three decimals rounds to -0.0, which is
    // not below zero, so the picture has no minus sign.
    p.negative = scaled < 0;
    const long double magnitude = p.negative ? -scaled : scaled;
    const long double whole = std::floor(magnitude / scale);
    // The value must lie below 2^64 for this conversion to be defined, which the 16-bit integers,
    // the delays and the floats up to 10^6 used here satisfy.
    p.whole = static_cast<std::uint64_t>(whole);
    p.fraction = static_cast<std::uint64_t>(magnitude - whole * scale);
    return p;
}

Bits bitsOf(const PictureNumber& p) {
    // Folds the three fields into one pair. Different pictures stay different here: the factor
    // exceeds 1024, so each whole part falls in its own block of 1024, and a fraction of three
    // decimals changes just the bits inside that block.
    return {p.negative ? 1 : 0, p.whole * 1000003U ^ p.fraction};
}

TEST(ExtendedRealAgainstX87, NumberPicturesOfEveryIntegerAndTheDelays) {
    {
        DomainRun run("\"##,###\" of every 16-bit integer");
        for (int v = -32768; v <= 32767; ++v) {
            run.check(v, bitsOf(pictureNumber(v, 0)), bitsOf(x87PictureNumber(v, 0)));
        }
    }
    {
        DomainRun run("\"##.###\" of every reachable delay");
        for (float d : reachableDelays()) {
            run.check(d, bitsOf(pictureNumber(d, 3)), bitsOf(x87PictureNumber(d, 3)));
        }
    }
    DomainRun run("\"##.###\" of every 4093rd float below 10^6");
    for (std::uint32_t bits = 0; bits <= bitCast<std::uint32_t>(1e6F); bits += 4093) {
        // The patterns cover the positive side; negating each adds the other, -0.0 included.
        for (float d : {bitCast<float>(bits), -bitCast<float>(bits)}) {
            run.check(d, bitsOf(pictureNumber(d, 3)), bitsOf(x87PictureNumber(d, 3)));
        }
    }
}

#else

// Stands in for the whole group on such processors, so that the run reports a visible skip and not
// an absence of tests.
TEST(ExtendedRealAgainstX87, ComparedWhereTheX87IsAtHand) {
    GTEST_SKIP() << "long double is not the x87's 80-bit type on this processor, so there is no "
                    "hardware to compare with bit for bit; the fingerprint test checks that it "
                    "computes the same bits as amd64";
}

#endif
}  // namespace
}  // namespace vortel
