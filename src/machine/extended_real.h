// The game's real arithmetic: within one calculation every value carries a
// 64-bit mantissa and a 15-bit exponent, and every operation rounds to the
// nearest value with ties to even. Stored results are rounded once more, to
// a single or a double.
//
// It is done in integer code so that every processor computes the very same
// bits: the compilers' own extended type differs (80 bits on amd64 and i386,
// a plain double on armhf, 128 bits on arm64 and WebAssembly). The layout is
// the x87's extended format, so where the x87 is at hand a value can be laid
// over its 80-bit type and the results compared bit for bit.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <type_traits>

#include "machine/bit_cast.h"

namespace vortel {

// Deliberately wrong roundings, for the tests that must catch them; the game
// only ever uses None.
enum class PlantedFault {
    None,
    TiesRoundUp,    // a halfway result goes up instead of to the even neighbour
    StickyDropped,  // the bits below the first dropped one are forgotten
};

class ExtendedReal {
  public:
    static constexpr int MANTISSA_BITS = 64;
    static constexpr int EXPONENT_BIAS = 16383;
    static constexpr std::uint16_t EXPONENT_MASK = 0x7FFF;
    static constexpr std::uint16_t SIGN_BIT = 0x8000;
    // The mantissa's explicit integer bit, set in every normal value.
    static constexpr std::uint64_t INTEGER_BIT = std::uint64_t{1} << 63;
    static constexpr std::uint64_t QUIET_BIT = std::uint64_t{1} << 62;

    // Positive zero.
    constexpr ExtendedReal() = default;

    // Every integer up to 64 bits, every float and every double is held exactly,
    // so these conversions lose nothing and may be implicit.
    // (Not from bool: a truth value is no number of the game.)
    template <std::integral T>
    requires(!std::same_as<T, bool>) constexpr ExtendedReal(
        T value) {  // NOLINT(google-explicit-constructor)
        bool negative = false;
        if constexpr (std::is_signed_v<T>) {
            negative = value < 0;
        }
        // Unsigned negation is exact even for the most negative value.
        std::uint64_t magnitude = static_cast<std::uint64_t>(value);
        if (negative) {
            magnitude = ~magnitude + 1;
        }
        if (magnitude == 0) {
            return;
        }
        const int shift = std::countl_zero(magnitude);
        mantissa_ = magnitude << shift;
        signExponent_ =
            static_cast<std::uint16_t>((negative ? SIGN_BIT : 0) | (EXPONENT_BIAS + 63 - shift));
    }
    constexpr ExtendedReal(double value) {  // NOLINT(google-explicit-constructor)
        const auto bits = bitCast<std::uint64_t>(value);
        const std::uint16_t sign = (bits >> 63) != 0 ? SIGN_BIT : 0;
        const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        setFromBinary(sign, exponent, fraction, 52, 1023, 0x7FF);
    }
    constexpr ExtendedReal(float value) {  // NOLINT(google-explicit-constructor)
        const auto bits = bitCast<std::uint32_t>(value);
        const std::uint16_t sign = (bits >> 31) != 0 ? SIGN_BIT : 0;
        const int exponent = static_cast<int>((bits >> 23) & 0xFF);
        const std::uint64_t fraction = bits & ((std::uint32_t{1} << 23) - 1);
        setFromBinary(sign, exponent, fraction, 23, 127, 0xFF);
    }

    // The stored form: sign and biased exponent, and the 64-bit mantissa with
    // its integer bit (clear in a denormal, whose exponent field is 0).
    static constexpr ExtendedReal fromBits(std::uint16_t signExponent, std::uint64_t mantissa) {
        ExtendedReal r;
        r.signExponent_ = signExponent;
        r.mantissa_ = mantissa;
        return r;
    }
    constexpr std::uint16_t signExponent() const { return signExponent_; }
    constexpr std::uint64_t mantissa() const { return mantissa_; }

    static constexpr ExtendedReal infinity(bool negative = false) {
        return fromBits(static_cast<std::uint16_t>((negative ? SIGN_BIT : 0) | EXPONENT_MASK),
                        INTEGER_BIT);
    }
    // The x87's "indefinite": what an invalid operation (0/0, inf - inf) gives.
    static constexpr ExtendedReal defaultNaN() {
        return fromBits(SIGN_BIT | EXPONENT_MASK, INTEGER_BIT | QUIET_BIT);
    }
    // 10^n: exact for 0 <= n <= 27, correctly rounded for -27 <= n < 0; the
    // number pictures use a handful of places.
    static ExtendedReal powerOfTen(int n);

    constexpr bool signBit() const { return (signExponent_ & SIGN_BIT) != 0; }
    constexpr int exponentField() const { return signExponent_ & EXPONENT_MASK; }
    constexpr bool isNaN() const {
        return exponentField() == EXPONENT_MASK && mantissa_ != INTEGER_BIT;
    }
    constexpr bool isInfinite() const {
        return exponentField() == EXPONENT_MASK && mantissa_ == INTEGER_BIT;
    }
    constexpr bool isFinite() const { return exponentField() != EXPONENT_MASK; }
    constexpr bool isZero() const { return mantissa_ == 0 && exponentField() == 0; }

    // Rounded to nearest, ties to even, with the target's own gradual underflow
    // and overflow to infinity.
    float toFloat() const;
    double toDouble() const;
    // Toward zero. Beyond the 64-bit range the result saturates and NaN gives 0
    // (the game's own range checks come first; see roundToInt).
    std::int64_t toInt64() const;
    // The same for a magnitude (a number picture's digits): negative values
    // and NaN give 0, beyond 2^64 - 1 it saturates.
    std::uint64_t toUint64() const;

    // Integral values: the largest not above; the nearest with halves to even;
    // the nearest with halves away from zero. Each keeps the sign of zero.
    ExtendedReal floor() const;
    ExtendedReal roundHalfEven() const;
    ExtendedReal roundHalfAway() const;

    constexpr ExtendedReal operator-() const {
        return fromBits(static_cast<std::uint16_t>(signExponent_ ^ SIGN_BIT), mantissa_);
    }
    friend ExtendedReal operator+(ExtendedReal a, ExtendedReal b);
    friend ExtendedReal operator-(ExtendedReal a, ExtendedReal b);
    friend ExtendedReal operator*(ExtendedReal a, ExtendedReal b);
    friend ExtendedReal operator/(ExtendedReal a, ExtendedReal b);
    ExtendedReal& operator+=(ExtendedReal b) { return *this = *this + b; }
    ExtendedReal& operator-=(ExtendedReal b) { return *this = *this - b; }
    ExtendedReal& operator*=(ExtendedReal b) { return *this = *this * b; }
    ExtendedReal& operator/=(ExtendedReal b) { return *this = *this / b; }

    // IEEE comparisons: NaN is unordered (every one false but !=), -0 == +0.
    friend bool operator==(ExtendedReal a, ExtendedReal b);
    friend bool operator<(ExtendedReal a, ExtendedReal b);
    friend bool operator<=(ExtendedReal a, ExtendedReal b) { return a < b || a == b; }
    friend bool operator>(ExtendedReal a, ExtendedReal b) { return b < a; }
    friend bool operator>=(ExtendedReal a, ExtendedReal b) { return b < a || a == b; }

  private:
    // From a binary interchange format's fields: exact, since the extended
    // exponent range holds every single and double, subnormals included.
    constexpr void setFromBinary(std::uint16_t sign, int exponent, std::uint64_t fraction,
                                 int fractionBits, int bias, int allOnes) {
        if (exponent == allOnes) {
            // Infinity, or a NaN with its payload kept and made quiet.
            mantissa_ = INTEGER_BIT | (fraction << (63 - fractionBits));
            if (fraction != 0) {
                mantissa_ |= QUIET_BIT;
            }
            signExponent_ = sign | EXPONENT_MASK;
            return;
        }
        if (exponent == 0) {
            if (fraction == 0) {
                signExponent_ = sign;
                return;
            }
            // Subnormal: normalised here, where the exponent reaches further.
            const int shift = std::countl_zero(fraction);
            mantissa_ = fraction << shift;
            signExponent_ = static_cast<std::uint16_t>(
                sign | (EXPONENT_BIAS - bias + 1 + 63 - fractionBits - shift));
            return;
        }
        mantissa_ = INTEGER_BIT | (fraction << (63 - fractionBits));
        signExponent_ = static_cast<std::uint16_t>(sign | (exponent - bias + EXPONENT_BIAS));
    }

    std::uint16_t signExponent_ = 0;
    std::uint64_t mantissa_ = 0;
};

// The four operations and the roundings to single and double with a fault
// planted, for the tests that show a wrong rounding cannot pass unseen. The
// operators above are the instances with PlantedFault::None.
template <PlantedFault F>
struct ExtendedArithmetic {
    static ExtendedReal add(ExtendedReal a, ExtendedReal b);
    static ExtendedReal subtract(ExtendedReal a, ExtendedReal b);
    static ExtendedReal multiply(ExtendedReal a, ExtendedReal b);
    static ExtendedReal divide(ExtendedReal a, ExtendedReal b);
    static float toFloat(ExtendedReal a);
    static double toDouble(ExtendedReal a);
};

extern template struct ExtendedArithmetic<PlantedFault::None>;
extern template struct ExtendedArithmetic<PlantedFault::TiesRoundUp>;
extern template struct ExtendedArithmetic<PlantedFault::StickyDropped>;

}  // namespace vortel
