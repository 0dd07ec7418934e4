#include "machine/random_source.h"

#include <cmath>
#include <cstring>

#include "machine/errors.h"

namespace vortel {

float RandomSource::nextRandom() {
    // 32-bit wrap-around keeps the low 24 bits of the true product and sum.
    x_ = (x_ * MULTIPLIER + INCREMENT) & STATE_MASK;
    // A 24-bit integer over 2^24 is exact in a single.
    return static_cast<float>(x_) / 16777216.0F;
}

void RandomSource::reseed(double value) {
    // Copied rather than std::bit_cast, which the browser build's library lacks.
    std::uint64_t bits = 0;
    static_assert(sizeof(bits) == sizeof(value));
    std::memcpy(&bits, &value, sizeof(bits));
    const auto middle = static_cast<std::uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFF);
    x_ = (middle << 8) | (x_ & 0xFF);
}

long double roundHalfEven(long double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    const long double below = std::floor(value);
    // The fraction of a binary float is exact, so the halfway test is too.
    const long double fraction = value - below;
    if (fraction > 0.5L) {
        return below + 1;
    }
    if (fraction < 0.5L) {
        return below;
    }
    return std::fmod(below, 2.0L) == 0 ? below : below + 1;
}

std::int16_t roundToInt(long double value) {
    const long double rounded = roundHalfEven(value);
    // Written so that NaN fails the test too.
    if (!(rounded >= -32768.0L && rounded <= 32767.0L)) {
        raiseError(ErrorCode::Overflow);
    }
    return static_cast<std::int16_t>(rounded);
}

long double floorReal(long double value) {
    return std::floor(value);
}

}  // namespace vortel
