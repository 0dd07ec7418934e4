#include "machine/extended_real.h"

#include <bit>
#include <limits>
#include <utility>

namespace vortel {

namespace {

using extended_detail::Wide;

// The general code computes with the halves on every processor: one path
// for the rare operands and results is enough, and it is the same
// everywhere.
constexpr auto productOfHalves = extended_detail::wideProduct<WideIntegers::Halves>;
constexpr auto quotientOfHalves = extended_detail::divideWide<WideIntegers::Halves>;

int leadingZeros(Wide w) {
    return w.hi != 0 ? std::countl_zero(w.hi) : 64 + std::countl_zero(w.lo);
}

Wide shiftLeft(Wide w, int n) {
    if (n == 0) {
        return w;
    }
    if (n >= 128) {
        return {0, 0};
    }
    if (n >= 64) {
        return {w.lo << (n - 64), 0};
    }
    return {(w.hi << n) | (w.lo >> (64 - n)), w.lo << n};
}

// Shifts right and, when any 1 falls off, sets the lowest bit ("jamming"):
// the result is then odd exactly when it is inexact, so it can never be
// mistaken for a halfway case, yet it lies between the same two rounding
// points as the true value as long as two or more bits stay below them.
Wide shiftRightJamming(Wide w, int n) {
    if (n == 0) {
        return w;
    }
    if (n >= 128) {
        return {0, (w.hi | w.lo) != 0 ? 1U : 0U};
    }
    Wide r;
    std::uint64_t lost = 0;
    if (n >= 64) {
        r.lo = n == 64 ? w.hi : w.hi >> (n - 64);
        lost = w.lo | (n == 64 ? 0 : w.hi << (128 - n));
    } else {
        r.hi = w.hi >> n;
        r.lo = (w.lo >> n) | (w.hi << (64 - n));
        lost = w.lo << (64 - n);
    }
    r.lo |= lost != 0 ? 1U : 0U;
    return r;
}

Wide wideSum(Wide a, Wide b) {
    Wide r{a.hi + b.hi, a.lo + b.lo};
    r.hi += r.lo < a.lo ? 1U : 0U;
    return r;
}

// a - b for a >= b.
Wide wideDifference(Wide a, Wide b) {
    Wide r{a.hi - b.hi, a.lo - b.lo};
    r.hi -= a.lo < b.lo ? 1U : 0U;
    return r;
}

bool less(Wide a, Wide b) {
    return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
}

// The formats a result is rounded to: the precision in bits and the range of
// the exponent of the leading bit of a normal value.
struct Format {
    int precision;
    int minExponent;
    int maxExponent;
};
constexpr Format EXTENDED{64, 1 - ExtendedReal::EXPONENT_BIAS, ExtendedReal::EXPONENT_BIAS};
constexpr Format DOUBLE{53, -1022, 1023};
constexpr Format SINGLE{24, -126, 127};

// A finite value taken apart: magnitude = significand * 2^exponent.
struct Parts {
    bool negative = false;
    int exponent = 0;
    std::uint64_t significand = 0;
};

// A rounded result: magnitude = significand * 2^exponent with the
// significand below 2^precision; a significand under 2^(precision - 1) is a
// subnormal one (or zero).
struct Rounded {
    bool infinite = false;
    std::uint64_t significand = 0;
    int exponent = 0;
};

// Rounds the nonzero magnitude w * 2^exponent to the format, to nearest with
// ties to even. w is exact, or jammed (odd when bits were lost) with at least
// two bits below the rounding point, which every caller keeps.
template <PlantedFault F, Format FORMAT>
Rounded roundTo(Wide w, int exponent) {
    constexpr Format format = FORMAT;
    const int lz = leadingZeros(w);
    w = shiftLeft(w, lz);
    exponent -= lz;
    const int lead = exponent + 127;  // the exponent of the leading bit
    int drop = 128 - format.precision;
    if (lead < format.minExponent) {
        // Gradual underflow: the mantissa loses a bit for every step below.
        drop += format.minExponent - lead;
    }
    Rounded r;
    bool guard = false;
    bool sticky = false;
    if (drop > 128) {
        sticky = true;
    } else {
        // drop lies in 64..128: the kept part fits one half.
        r.significand = drop == 128 ? 0 : w.hi >> (drop - 64);
        const int guardBit = drop - 1;
        if (guardBit >= 64) {
            guard = ((w.hi >> (guardBit - 64)) & 1U) != 0;
            const std::uint64_t below =
                guardBit == 64 ? 0 : w.hi & ((std::uint64_t{1} << (guardBit - 64)) - 1);
            sticky = below != 0 || w.lo != 0;
        } else {
            guard = (w.lo >> 63) != 0;
            sticky = (w.lo << 1) != 0;
        }
    }
    if constexpr (F == PlantedFault::StickyDropped) {
        sticky = false;
    }
    bool up = guard && (sticky || (r.significand & 1U) != 0);
    if constexpr (F == PlantedFault::TiesRoundUp) {
        up = guard;
    }
    r.exponent = exponent + drop;
    if (up) {
        ++r.significand;
        // Rounding up may carry into a new leading bit (for 64 bits: out of the word).
        const bool carried =
            format.precision == 64 ? r.significand == 0 : (r.significand >> format.precision) != 0;
        if (carried) {
            r.significand = format.precision == 64 ? ExtendedReal::INTEGER_BIT : r.significand >> 1;
            ++r.exponent;
        }
    }
    if (r.significand != 0 && r.exponent + format.precision - 1 > format.maxExponent) {
        r.infinite = true;
    }
    return r;
}

std::uint16_t signOf(bool negative) {
    return negative ? ExtendedReal::SIGN_BIT : 0;
}

ExtendedReal packExtended(bool negative, Rounded r) {
    if (r.infinite) {
        return ExtendedReal::infinity(negative);
    }
    if (r.significand == 0) {
        return ExtendedReal::fromBits(signOf(negative), 0);
    }
    const int field = (r.significand & ExtendedReal::INTEGER_BIT) != 0
                          ? r.exponent + 63 + ExtendedReal::EXPONENT_BIAS
                          : 0;
    return ExtendedReal::fromBits(static_cast<std::uint16_t>(signOf(negative) | field),
                                  r.significand);
}

// Takes a finite value apart; the exponent field 0 counts as 1 with no
// integer bit. That covers denormals and (policy, the x87's) reads a
// pseudo-denormal, the integer bit set at field 0, as its value.
Parts partsOf(ExtendedReal a) {
    Parts p;
    p.negative = a.signBit();
    const int field = a.exponentField() == 0 ? 1 : a.exponentField();
    p.exponent = field - ExtendedReal::EXPONENT_BIAS - 63;
    p.significand = a.mantissa();
    return p;
}

// Policy, the x87's: an exponent field other than 0 with no integer bit (an
// unnormal, a pseudo-infinity or a pseudo-NaN) is refused as an operand and
// gives the default NaN.
bool isUnsupported(ExtendedReal a) {
    return a.exponentField() != 0 && (a.mantissa() & ExtendedReal::INTEGER_BIT) == 0;
}

bool isSignalling(ExtendedReal a) {
    return a.isNaN() && (a.mantissa() & ExtendedReal::QUIET_BIT) == 0;
}

ExtendedReal quieted(ExtendedReal a) {
    return ExtendedReal::fromBits(a.signExponent(), a.mantissa() | ExtendedReal::QUIET_BIT);
}

// Policy, the x87's choice of NaN result: a quiet operand before a
// signalling one, else the larger mantissa, else the positive one; always
// made quiet.
ExtendedReal nanResult(ExtendedReal a, ExtendedReal b) {
    if (isUnsupported(a) || isUnsupported(b)) {
        return ExtendedReal::defaultNaN();
    }
    if (!b.isNaN()) {
        return quieted(a);
    }
    if (!a.isNaN()) {
        return quieted(b);
    }
    if (isSignalling(a) != isSignalling(b)) {
        return isSignalling(a) ? quieted(b) : quieted(a);
    }
    const std::uint64_t ma = a.mantissa() & ~ExtendedReal::QUIET_BIT;
    const std::uint64_t mb = b.mantissa() & ~ExtendedReal::QUIET_BIT;
    if (ma != mb) {
        return quieted(ma > mb ? a : b);
    }
    return quieted(a.signBit() ? b : a);
}

bool needsNaN(ExtendedReal a, ExtendedReal b) {
    return a.isNaN() || b.isNaN() || isUnsupported(a) || isUnsupported(b);
}

template <PlantedFault F>
ExtendedReal addMagnitudes(ExtendedReal a, ExtendedReal b, bool negateB) {
    if (needsNaN(a, b)) {
        return nanResult(a, b);
    }
    const bool bNegative = b.signBit() != negateB;
    if (a.isInfinite() || b.isInfinite()) {
        if (a.isInfinite() && b.isInfinite() && a.signBit() != bNegative) {
            return ExtendedReal::defaultNaN();
        }
        return a.isInfinite() ? a : ExtendedReal::infinity(bNegative);
    }
    Parts x = partsOf(a);
    Parts y = partsOf(b);
    y.negative = bNegative;
    if (x.significand == 0 && y.significand == 0) {
        // -0 only when both are -0: the sum of opposite zeros is +0.
        return ExtendedReal::fromBits(signOf(x.negative && y.negative), 0);
    }
    if (y.significand == 0) {
        return packExtended(x.negative, roundTo<F, EXTENDED>({x.significand, 0}, x.exponent - 64));
    }
    if (x.significand == 0) {
        return packExtended(y.negative, roundTo<F, EXTENDED>({y.significand, 0}, y.exponent - 64));
    }
    if (x.exponent < y.exponent) {
        std::swap(x, y);
    }
    // Both in the upper half of 128 bits; the smaller shifted into the lower
    // half, jammed: 64 bits to spare below the rounding point.
    const Wide big{x.significand, 0};
    const Wide small = shiftRightJamming({y.significand, 0}, x.exponent - y.exponent);
    const int exponent = x.exponent - 64;
    if (x.negative == y.negative) {
        // The sum may carry out of 128 bits: shift it down first, jammed.
        Wide sum = wideSum(shiftRightJamming(big, 1), shiftRightJamming(small, 1));
        return packExtended(x.negative, roundTo<F, EXTENDED>(sum, exponent + 1));
    }
    if (!less(small, big) && !less(big, small)) {
        return ExtendedReal::fromBits(0, 0);  // an exact zero is +0 when rounding to nearest
    }
    const bool smallWins = less(big, small);
    const Wide difference = smallWins ? wideDifference(small, big) : wideDifference(big, small);
    return packExtended(smallWins ? y.negative : x.negative,
                        roundTo<F, EXTENDED>(difference, exponent));
}

}  // namespace

template <PlantedFault F>
ExtendedReal extended_detail::General<F>::add(ExtendedReal a, ExtendedReal b, bool negateB) {
    return addMagnitudes<F>(a, b, negateB);
}

template <PlantedFault F>
ExtendedReal extended_detail::General<F>::multiply(ExtendedReal a, ExtendedReal b) {
    if (needsNaN(a, b)) {
        return nanResult(a, b);
    }
    const bool negative = a.signBit() != b.signBit();
    if (a.isInfinite() || b.isInfinite()) {
        if (a.isZero() || b.isZero()) {
            return ExtendedReal::defaultNaN();
        }
        return ExtendedReal::infinity(negative);
    }
    const Parts x = partsOf(a);
    const Parts y = partsOf(b);
    if (x.significand == 0 || y.significand == 0) {
        return ExtendedReal::fromBits(signOf(negative), 0);
    }
    // The 128-bit product is exact: one rounding.
    return packExtended(negative,
                        roundTo<F, EXTENDED>(productOfHalves(x.significand, y.significand),
                                             x.exponent + y.exponent));
}

template <PlantedFault F>
ExtendedReal extended_detail::General<F>::divide(ExtendedReal a, ExtendedReal b) {
    if (needsNaN(a, b)) {
        return nanResult(a, b);
    }
    const bool negative = a.signBit() != b.signBit();
    if (a.isInfinite()) {
        return b.isInfinite() ? ExtendedReal::defaultNaN() : ExtendedReal::infinity(negative);
    }
    if (b.isInfinite()) {
        return ExtendedReal::fromBits(signOf(negative), 0);
    }
    Parts x = partsOf(a);
    Parts y = partsOf(b);
    if (y.significand == 0) {
        return x.significand == 0 ? ExtendedReal::defaultNaN() : ExtendedReal::infinity(negative);
    }
    if (x.significand == 0) {
        return ExtendedReal::fromBits(signOf(negative), 0);
    }
    // Both normalised to [2^63, 2^64), so their quotient lies in (1/2, 2).
    const int lx = std::countl_zero(x.significand);
    const int ly = std::countl_zero(y.significand);
    x.significand <<= lx;
    x.exponent -= lx;
    y.significand <<= ly;
    y.exponent -= ly;
    // q = floor(x * 2^65 / y) has 65 or 66 bits, one or two more than the
    // mantissa, and the remainder says whether anything lies below them: the
    // integer bit, 64 bits by one long division, and one bit more.
    const bool integerBit = x.significand >= y.significand;
    const std::uint64_t below = integerBit ? x.significand - y.significand : x.significand;
    std::uint64_t remainder = 0;
    const std::uint64_t middle = quotientOfHalves(below, 0, y.significand, remainder);
    // The last bit: twice the remainder against y, its 65th bit carried aside.
    const bool carry = (remainder >> 63) != 0;
    const std::uint64_t twice = remainder << 1;
    const bool last = carry || twice >= y.significand;
    remainder = last ? twice - y.significand : twice;  // the true remainder, below y
    Wide q{(integerBit ? 2U : 0U) | (middle >> 63), (middle << 1) | (last ? 1U : 0U)};
    // One more place below, jammed with the remainder: odd when inexact.
    q = shiftLeft(q, 1);
    if constexpr (F != PlantedFault::StickyDropped) {
        q.lo |= remainder != 0 ? 1U : 0U;
    }
    return packExtended(negative, roundTo<F, EXTENDED>(q, x.exponent - y.exponent - 66));
}

namespace {

// The bits of a single or a double (given by its format), rounded once.
template <PlantedFault F, Format FORMAT>
std::uint64_t narrowedBits(ExtendedReal a) {
    constexpr Format format = FORMAT;
    const int fractionBits = format.precision - 1;
    const int largestField = 2 * format.maxExponent + 1;
    const auto allOnes = static_cast<std::uint64_t>(largestField);
    const int exponentBits = std::bit_width(allOnes);
    const std::uint64_t sign = a.signBit() ? std::uint64_t{1} << (fractionBits + exponentBits) : 0;
    const std::uint64_t infinity = sign | (allOnes << fractionBits);
    if (a.isNaN() || isUnsupported(a)) {
        // Policy, the x87's: a NaN keeps its sign and the top of its payload,
        // made quiet.
        const ExtendedReal q = isUnsupported(a) ? ExtendedReal::defaultNaN() : quieted(a);
        const std::uint64_t qSign =
            q.signBit() ? std::uint64_t{1} << (fractionBits + exponentBits) : 0;
        return qSign | (allOnes << fractionBits) |
               ((q.mantissa() & ~ExtendedReal::INTEGER_BIT) >> (63 - fractionBits));
    }
    if (a.isInfinite()) {
        return infinity;
    }
    const Parts p = partsOf(a);
    if (p.significand == 0) {
        return sign;
    }
    const Rounded r = roundTo<F, FORMAT>({p.significand, 0}, p.exponent - 64);
    if (r.infinite) {
        return infinity;
    }
    const std::uint64_t fractionMask = (std::uint64_t{1} << fractionBits) - 1;
    if ((r.significand >> fractionBits) == 0) {
        return sign | r.significand;  // subnormal, or zero
    }
    const int field = r.exponent + fractionBits + format.maxExponent;
    return sign | (static_cast<std::uint64_t>(field) << fractionBits) |
           (r.significand & fractionMask);
}

// Rounds to an integral value. `up` says, from the sign, the integer part,
// whether a fraction was dropped and how it compares with a half (-1, 0, +1),
// whether the magnitude goes up by one.
template <typename Up>
ExtendedReal integral(ExtendedReal a, Up up) {
    if (!a.isFinite() || isUnsupported(a)) {
        return a.isInfinite() ? a : nanResult(a, a);
    }
    const Parts p = partsOf(a);
    if (p.significand == 0 || p.exponent >= 0) {
        return a;
    }
    std::uint64_t whole = 0;
    bool dropped = true;
    int againstHalf = -1;  // with 65 or more places the value is under 1/2
    if (p.exponent >= -64) {
        const int n = -p.exponent;
        const std::uint64_t half = std::uint64_t{1} << (n - 1);
        const std::uint64_t fraction =
            n == 64 ? p.significand : p.significand & ((std::uint64_t{1} << n) - 1);
        whole = n == 64 ? 0 : p.significand >> n;
        againstHalf = fraction < half ? -1 : fraction == half ? 0 : 1;
        dropped = fraction != 0;
    }
    if (up(p.negative, whole, dropped, againstHalf)) {
        ++whole;
    }
    const ExtendedReal magnitude(whole);
    return p.negative ? -magnitude : magnitude;
}

int compareMagnitudes(ExtendedReal a, ExtendedReal b) {
    // A pseudo-denormal has the value of the same mantissa at exponent field 1.
    const auto key = [](ExtendedReal x) {
        const int field = x.exponentField() == 0 && x.mantissa() >= ExtendedReal::INTEGER_BIT
                              ? 1
                              : x.exponentField();
        return Wide{static_cast<std::uint64_t>(field), x.mantissa()};
    };
    const Wide ka = key(a);
    const Wide kb = key(b);
    return less(ka, kb) ? -1 : less(kb, ka) ? 1 : 0;
}

bool unordered(ExtendedReal a, ExtendedReal b) {
    return needsNaN(a, b);
}

}  // namespace

template <PlantedFault F>
float extended_detail::General<F>::toFloat(ExtendedReal a) {
    return bitCast<float>(static_cast<std::uint32_t>(narrowedBits<F, SINGLE>(a)));
}

template <PlantedFault F>
double extended_detail::General<F>::toDouble(ExtendedReal a) {
    return bitCast<double>(narrowedBits<F, DOUBLE>(a));
}

template struct extended_detail::General<PlantedFault::None>;
template struct extended_detail::General<PlantedFault::TiesRoundUp>;
template struct extended_detail::General<PlantedFault::StickyDropped>;

std::int64_t ExtendedReal::toInt64() const {
    constexpr auto MOST = std::numeric_limits<std::int64_t>::max();
    constexpr auto LEAST = std::numeric_limits<std::int64_t>::min();
    if (isNaN() || isUnsupported(*this)) {
        return 0;
    }
    if (isInfinite()) {
        return signBit() ? LEAST : MOST;
    }
    const Parts p = partsOf(*this);
    if (p.significand == 0 || p.exponent <= -64) {
        return 0;
    }
    if (p.exponent > 0) {
        return p.negative ? LEAST : MOST;
    }
    const std::uint64_t magnitude = p.exponent == 0 ? p.significand : p.significand >> -p.exponent;
    if (magnitude > static_cast<std::uint64_t>(MOST)) {
        return p.negative ? LEAST : MOST;  // -2^63 itself is LEAST, exactly
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    return p.negative ? -value : value;
}

std::uint64_t ExtendedReal::toUint64() const {
    if (isNaN() || isUnsupported(*this) || signBit()) {
        return 0;
    }
    if (isInfinite()) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    const Parts p = partsOf(*this);
    if (p.significand == 0 || p.exponent <= -64) {
        return 0;
    }
    if (p.exponent > 0) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return p.exponent == 0 ? p.significand : p.significand >> -p.exponent;
}

ExtendedReal ExtendedReal::floor() const {
    return integral(
        *this, [](bool negative, std::uint64_t, bool dropped, int) { return negative && dropped; });
}

ExtendedReal ExtendedReal::roundHalfEven() const {
    return integral(*this, [](bool, std::uint64_t whole, bool, int againstHalf) {
        return againstHalf > 0 || (againstHalf == 0 && (whole & 1U) != 0);
    });
}

ExtendedReal ExtendedReal::roundHalfAway() const {
    return integral(*this,
                    [](bool, std::uint64_t, bool, int againstHalf) { return againstHalf >= 0; });
}

ExtendedReal ExtendedReal::powerOfTen(int n) {
    // Beyond this every power is infinite or zero; the loop stays bounded.
    constexpr int FARTHEST = 5000;
    const int places = n < 0 ? (n < -FARTHEST ? FARTHEST : -n) : (n > FARTHEST ? FARTHEST : n);
    ExtendedReal power = 1;
    for (int i = 0; i < places; ++i) {
        power = power * 10;  // exact up to 10^27: 5^27 fits the mantissa
    }
    return n < 0 ? ExtendedReal(1) / power : power;
}

bool extended_detail::generalEqual(ExtendedReal a, ExtendedReal b) {
    if (unordered(a, b)) {
        return false;
    }
    if (a.mantissa() == 0 && b.mantissa() == 0) {
        return true;  // zeros of either sign
    }
    return a.signBit() == b.signBit() && compareMagnitudes(a, b) == 0;
}

bool extended_detail::generalLess(ExtendedReal a, ExtendedReal b) {
    if (unordered(a, b) || (a.mantissa() == 0 && b.mantissa() == 0)) {
        return false;
    }
    if (a.signBit() != b.signBit()) {
        return a.signBit();
    }
    const int order = compareMagnitudes(a, b);
    return a.signBit() ? order > 0 : order < 0;
}

}  // namespace vortel
