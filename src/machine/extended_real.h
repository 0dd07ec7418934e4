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
//
// The rounding of every finite result (to nearest, ties to even, gradual
// underflow, overflow to infinity, the sign of an exact zero) is IEEE 754's.
// The comments marked "Policy" are choices that standard leaves open, made
// here as the x87 makes them (the NaN a result carries, the encodings it
// refuses) or as the game needs them (integer conversions out of range).
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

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
    // Policy, the x87's: its "indefinite", a negative quiet NaN, is what an
    // invalid operation (0/0, inf - inf) gives.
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
    // Toward zero. Policy, the game's own (the x87 gives -2^63 for every
    // integer out of range): beyond the 64-bit range the result saturates
    // and NaN gives 0 (the game's own range checks come first; see roundToInt).
    std::int64_t toInt64() const;
    // The same for a magnitude (a number picture's digits). Policy, the
    // game's own: negative values and NaN give 0, beyond 2^64 - 1 it saturates.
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

// The 128-bit integers the operations need: from 32-bit halves on every
// processor, or the compiler's unsigned __int128 on a 64-bit processor,
// which multiplies in one instruction and divides in one or a short call.
// (WebAssembly's compiler has the type too, but makes every use a call into
// its library: the halves are cheaper there.) Both give the same bits; the
// tests compare them. Defining VORTEL_EXTENDED_HALVES_ONLY builds the
// operations of a 64-bit processor as a 32-bit one computes them, to run
// every test on that path.
enum class WideIntegers { Halves, Int128 };

#if defined(__SIZEOF_INT128__) && __SIZEOF_POINTER__ >= 8 && !defined(VORTEL_EXTENDED_HALVES_ONLY)
inline constexpr WideIntegers NATIVE_WIDE_INTEGERS = WideIntegers::Int128;
#else
inline constexpr WideIntegers NATIVE_WIDE_INTEGERS = WideIntegers::Halves;
#endif

namespace extended_detail {

#ifdef __SIZEOF_INT128__
__extension__ using Uint128 = unsigned __int128;
#endif

// An unsigned 128-bit integer as two halves.
struct Wide {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
};

// The full 128-bit product.
template <WideIntegers W>
constexpr Wide wideProduct(std::uint64_t a, std::uint64_t b) {
    if constexpr (W == WideIntegers::Int128) {
#ifdef __SIZEOF_INT128__
        const Uint128 p = static_cast<Uint128>(a) * b;
        return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
        static_assert(W == WideIntegers::Halves, "no 128-bit integers on this processor");
#endif
    }
    const std::uint64_t a0 = a & 0xFFFFFFFFU;
    const std::uint64_t a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFFU;
    const std::uint64_t b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0;
    const std::uint64_t p01 = a0 * b1;
    const std::uint64_t p10 = a1 * b0;
    const std::uint64_t p11 = a1 * b1;
    // The middle column cannot overflow: three 32-bit pieces sum below 2^34.
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFU) + (p10 & 0xFFFFFFFFU);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFU)};
}

// (high:low) / divisor for high < divisor and a divisor with its top bit set:
// the 64-bit quotient and the remainder. From halves by schoolbook division
// in 32-bit digits (Knuth's algorithm D), each digit estimated from the
// divisor's top digit and corrected at most twice.
template <WideIntegers W>
constexpr std::uint64_t divideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                   std::uint64_t& remainder) {
    if constexpr (W == WideIntegers::Int128) {
#ifdef __SIZEOF_INT128__
        const auto q =
            static_cast<std::uint64_t>(((static_cast<Uint128>(high) << 64) | low) / divisor);
        remainder = low - q * divisor;  // below the divisor, so exact modulo 2^64
        return q;
#else
        static_assert(W == WideIntegers::Halves, "no 128-bit integers on this processor");
#endif
    }
    constexpr std::uint64_t BASE = std::uint64_t{1} << 32;
    const std::uint64_t d1 = divisor >> 32;
    const std::uint64_t d0 = divisor & 0xFFFFFFFFU;
    const std::uint64_t n1 = low >> 32;
    const std::uint64_t n0 = low & 0xFFFFFFFFU;
    const auto digit = [&](std::uint64_t top, std::uint64_t next) {
        std::uint64_t q = top / d1;
        std::uint64_t r = top - q * d1;
        while (q >= BASE || q * d0 > ((r << 32) | next)) {
            --q;
            r += d1;
            if (r >= BASE) {
                break;
            }
        }
        return q;
    };
    const std::uint64_t q1 = digit(high, n1);
    // The partial remainder is below the divisor, so the wrap-around is exact.
    const std::uint64_t partial = ((high << 32) | n1) - q1 * divisor;
    const std::uint64_t q0 = digit(partial, n0);
    remainder = ((partial << 32) | n0) - q0 * divisor;
    return (q1 << 32) | q0;
}

// Whether a kept significand goes up by one, to nearest with ties to even:
// `rest` is what lies below its last place as a fraction of that place
// (the top bit is the half), exact or jammed (odd when bits were lost).
template <PlantedFault F>
constexpr bool roundsUp(std::uint64_t kept, std::uint64_t rest) {
    constexpr std::uint64_t HALF = std::uint64_t{1} << 63;
    if constexpr (F == PlantedFault::TiesRoundUp) {
        return rest >= HALF;
    } else if constexpr (F == PlantedFault::StickyDropped) {
        return rest >= HALF && (kept & 1U) != 0;
    } else {
        return rest > HALF || (rest == HALF && (kept & 1U) != 0);
    }
}

// A normal value: exponent field 1 to 0x7FFE and the integer bit set. The
// fast paths below take only these and give only normal results; every
// other operand or result (zeros, denormals, infinities, NaNs, the x87's
// unsupported encodings, underflow and overflow) goes to the general code.
constexpr bool isNormal(ExtendedReal a) {
    return static_cast<unsigned>(a.exponentField() - 1) < ExtendedReal::EXPONENT_MASK - 1U &&
           (a.mantissa() & ExtendedReal::INTEGER_BIT) != 0;
}

constexpr ExtendedReal pack(bool negative, int field, std::uint64_t mantissa) {
    return ExtendedReal::fromBits(
        static_cast<std::uint16_t>((negative ? ExtendedReal::SIGN_BIT : 0) | field), mantissa);
}

// Every operand and result, out of line: the fast paths' fallback.
template <PlantedFault F>
struct General {
    static ExtendedReal add(ExtendedReal a, ExtendedReal b, bool negateB);
    static ExtendedReal multiply(ExtendedReal a, ExtendedReal b);
    static ExtendedReal divide(ExtendedReal a, ExtendedReal b);
    static float toFloat(ExtendedReal a);
    static double toDouble(ExtendedReal a);
};

bool generalEqual(ExtendedReal a, ExtendedReal b);
bool generalLess(ExtendedReal a, ExtendedReal b);

extern template struct General<PlantedFault::None>;
extern template struct General<PlantedFault::TiesRoundUp>;
extern template struct General<PlantedFault::StickyDropped>;

// A rounded significand with its exponent field; a carry out of the 64 bits
// brings a new leading bit.
struct Normal {
    int field;
    std::uint64_t mantissa;
};

template <PlantedFault F>
constexpr Normal rounded(int field, std::uint64_t kept, std::uint64_t rest) {
    const std::uint64_t mantissa = kept + (roundsUp<F>(kept, rest) ? 1U : 0U);
    return mantissa == 0 ? Normal{field + 1, ExtendedReal::INTEGER_BIT} : Normal{field, mantissa};
}

template <PlantedFault F>
inline ExtendedReal addNormals(ExtendedReal a, ExtendedReal b, bool negateB) {
    if (!isNormal(a) || !isNormal(b)) {
        return General<F>::add(a, b, negateB);
    }
    bool aNegative = a.signBit();
    bool bNegative = b.signBit() != negateB;
    int ea = a.exponentField();
    int eb = b.exponentField();
    std::uint64_t ma = a.mantissa();
    std::uint64_t mb = b.mantissa();
    // The larger magnitude first.
    if (ea < eb || (ea == eb && ma < mb)) {
        std::swap(ea, eb);
        std::swap(ma, mb);
        std::swap(aNegative, bNegative);
    }
    // The smaller one aligned below the larger as 128 bits, jammed.
    int d = ea - eb;
    std::uint64_t smallHi = 0;
    std::uint64_t smallLo = 0;
    if (d < 64) {
        smallHi = mb >> d;
        smallLo = (mb << (63 - d)) << 1;
    } else {
        d = d > 127 ? 127 : d;
        smallLo = (mb >> (d - 64)) | (((mb << (127 - d)) << 1) != 0 ? 1U : 0U);
    }
    if (aNegative == bNegative) {
        const std::uint64_t sum = ma + smallHi;
        const std::uint64_t carry = sum < ma ? 1U : 0U;
        // A carry out: one place down, the dropped bit on top of the rest, jammed.
        const std::uint64_t kept = (sum >> carry) | (carry << 63);
        const std::uint64_t rest =
            carry != 0 ? (sum << 63) | (smallLo >> 1) | (smallLo & 1U) : smallLo;
        const Normal r = rounded<F>(ea + static_cast<int>(carry), kept, rest);
        if (r.field > ExtendedReal::EXPONENT_MASK - 1) {
            return General<F>::add(a, b, negateB);
        }
        return pack(aNegative, r.field, r.mantissa);
    }
    std::uint64_t hi = ma - smallHi - (smallLo != 0 ? 1U : 0U);
    std::uint64_t lo = std::uint64_t{0} - smallLo;
    if (hi == 0 && lo == 0) {
        return ExtendedReal::fromBits(0, 0);  // an exact zero is +0 when rounding to nearest
    }
    // Cancellation beyond one place leaves the low half exact (the exponents
    // differ by at most one), so shifting zeros in loses nothing.
    const int lz = hi != 0 ? std::countl_zero(hi) : 64 + std::countl_zero(lo);
    if (lz >= 64) {
        hi = lo << (lz - 64);
        lo = 0;
    } else if (lz > 0) {
        hi = (hi << lz) | (lo >> (64 - lz));
        lo <<= lz;
    }
    if (ea - lz < 1) {
        return General<F>::add(a, b, negateB);  // a denormal result
    }
    const Normal r = rounded<F>(ea - lz, hi, lo);
    return pack(aNegative, r.field, r.mantissa);
}

template <PlantedFault F, WideIntegers W>
inline ExtendedReal multiplyNormals(ExtendedReal a, ExtendedReal b) {
    if (!isNormal(a) || !isNormal(b)) {
        return General<F>::multiply(a, b);
    }
    Wide p = wideProduct<W>(a.mantissa(), b.mantissa());
    // The product of two significands in [1, 2) lies in [1, 4).
    const int top = static_cast<int>(p.hi >> 63);
    if (top == 0) {
        p.hi = (p.hi << 1) | (p.lo >> 63);
        p.lo <<= 1;
    }
    const int field = a.exponentField() + b.exponentField() - ExtendedReal::EXPONENT_BIAS + top;
    const Normal r = rounded<F>(field, p.hi, p.lo);
    if (field < 1 || r.field > ExtendedReal::EXPONENT_MASK - 1) {
        return General<F>::multiply(a, b);
    }
    return pack(a.signBit() != b.signBit(), r.field, r.mantissa);
}

template <PlantedFault F, WideIntegers W>
inline ExtendedReal divideNormals(ExtendedReal a, ExtendedReal b) {
    if (!isNormal(a) || !isNormal(b)) {
        return General<F>::divide(a, b);
    }
    const std::uint64_t x = a.mantissa();
    const std::uint64_t y = b.mantissa();
    // x * 2^64 / y, or x * 2^63 / y when x >= y: the quotient fills 64 bits.
    const int atLeast = x >= y ? 1 : 0;
    const std::uint64_t high = x >> atLeast;
    const std::uint64_t low = atLeast != 0 ? x << 63 : 0;
    std::uint64_t remainder = 0;
    const std::uint64_t q = divideWide<W>(high, low, y, remainder);
    // The next bit is twice the remainder against y; what is left, jammed.
    const bool half = remainder >= y - remainder;
    const std::uint64_t left = half ? remainder - (y - remainder) : remainder;
    const std::uint64_t rest = (half ? std::uint64_t{1} << 63 : 0) | (left != 0 ? 1U : 0U);
    const int field =
        a.exponentField() - b.exponentField() + ExtendedReal::EXPONENT_BIAS - 1 + atLeast;
    const Normal r = rounded<F>(field, q, rest);
    if (field < 1 || r.field > ExtendedReal::EXPONENT_MASK - 1) {
        return General<F>::divide(a, b);
    }
    return pack(a.signBit() != b.signBit(), r.field, r.mantissa);
}

// To a binary format of `precision` bits with the given largest exponent,
// for a normal value in its normal range: the significand's top bits rounded,
// added onto the exponent field less one so that a carry out of the
// significand steps the exponent (up to infinity, which is right).
template <PlantedFault F, typename Bits, int PRECISION, int MAX_EXPONENT>
constexpr bool narrowNormal(ExtendedReal a, Bits& bits) {
    const int exponent = a.exponentField() - ExtendedReal::EXPONENT_BIAS;
    if (static_cast<unsigned>(exponent + MAX_EXPONENT - 1) > 2U * MAX_EXPONENT - 1 ||
        (a.mantissa() & ExtendedReal::INTEGER_BIT) == 0) {
        return false;
    }
    constexpr int DROPPED = 64 - PRECISION;
    const std::uint64_t kept = a.mantissa() >> DROPPED;
    const std::uint64_t up = roundsUp<F>(kept, a.mantissa() << PRECISION) ? 1U : 0U;
    constexpr int SIGN_PLACE = 8 * sizeof(Bits) - 1;
    const std::uint64_t sign = a.signBit() ? std::uint64_t{1} << SIGN_PLACE : 0;
    bits = static_cast<Bits>(
        sign + (static_cast<std::uint64_t>(exponent + MAX_EXPONENT - 1) << (PRECISION - 1)) + kept +
        up);
    return true;
}

}  // namespace extended_detail

// The four operations and the roundings to single and double, with a fault
// planted for the tests that show a wrong rounding cannot pass unseen, and
// with either form of the 128-bit integers. The operators and conversions of
// ExtendedReal are the instances with PlantedFault::None and the processor's
// own 128-bit integers.
template <PlantedFault F, WideIntegers W = NATIVE_WIDE_INTEGERS>
struct ExtendedArithmetic {
    static ExtendedReal add(ExtendedReal a, ExtendedReal b) {
        return extended_detail::addNormals<F>(a, b, false);
    }
    static ExtendedReal subtract(ExtendedReal a, ExtendedReal b) {
        return extended_detail::addNormals<F>(a, b, true);
    }
    static ExtendedReal multiply(ExtendedReal a, ExtendedReal b) {
        return extended_detail::multiplyNormals<F, W>(a, b);
    }
    static ExtendedReal divide(ExtendedReal a, ExtendedReal b) {
        return extended_detail::divideNormals<F, W>(a, b);
    }
    static float toFloat(ExtendedReal a) {
        std::uint32_t bits = 0;
        if (extended_detail::narrowNormal<F, std::uint32_t, 24, 127>(a, bits)) {
            return bitCast<float>(bits);
        }
        return extended_detail::General<F>::toFloat(a);
    }
    static double toDouble(ExtendedReal a) {
        std::uint64_t bits = 0;
        if (extended_detail::narrowNormal<F, std::uint64_t, 53, 1023>(a, bits)) {
            return bitCast<double>(bits);
        }
        return extended_detail::General<F>::toDouble(a);
    }
};

inline ExtendedReal operator+(ExtendedReal a, ExtendedReal b) {
    return ExtendedArithmetic<PlantedFault::None>::add(a, b);
}
inline ExtendedReal operator-(ExtendedReal a, ExtendedReal b) {
    return ExtendedArithmetic<PlantedFault::None>::subtract(a, b);
}
inline ExtendedReal operator*(ExtendedReal a, ExtendedReal b) {
    return ExtendedArithmetic<PlantedFault::None>::multiply(a, b);
}
inline ExtendedReal operator/(ExtendedReal a, ExtendedReal b) {
    return ExtendedArithmetic<PlantedFault::None>::divide(a, b);
}
// A normal value has one encoding, and its bits order it within its sign.
inline bool operator==(ExtendedReal a, ExtendedReal b) {
    if (extended_detail::isNormal(a) && extended_detail::isNormal(b)) {
        return a.signExponent() == b.signExponent() && a.mantissa() == b.mantissa();
    }
    return extended_detail::generalEqual(a, b);
}
inline bool operator<(ExtendedReal a, ExtendedReal b) {
    if (extended_detail::isNormal(a) && extended_detail::isNormal(b)) {
        if (a.signBit() != b.signBit()) {
            return a.signBit();
        }
        const int ea = a.exponentField();
        const int eb = b.exponentField();
        const bool smaller = ea != eb ? ea < eb : a.mantissa() < b.mantissa();
        const bool larger = ea != eb ? ea > eb : a.mantissa() > b.mantissa();
        return a.signBit() ? larger : smaller;
    }
    return extended_detail::generalLess(a, b);
}
inline float ExtendedReal::toFloat() const {
    return ExtendedArithmetic<PlantedFault::None>::toFloat(*this);
}
inline double ExtendedReal::toDouble() const {
    return ExtendedArithmetic<PlantedFault::None>::toDouble(*this);
}

}  // namespace vortel
