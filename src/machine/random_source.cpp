#include "machine/random_source.h"

#include <bit>

#include "machine/bit_cast.h"
#include "machine/errors.h"

namespace vortel {

float RandomSource::nextRandom() {
    // 32-bit wrap-around keeps the low 24 bits of the true product and sum.
    x_ = (x_ * MULTIPLIER + INCREMENT) & STATE_MASK;
    // A 24-bit integer over 2^24 is exact in a single.
    return static_cast<float>(x_) / 16777216.0F;
}

void RandomSource::reseed(double value) {
    const auto bits = bitCast<std::uint64_t>(value);
    const auto middle = static_cast<std::uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFF);
    x_ = (middle << 8) | (x_ & 0xFF);
}

ExtendedReal roundHalfEven(ExtendedReal value) {
    return value.roundHalfEven();
}

std::int16_t roundToInt(ExtendedReal value) {
    const ExtendedReal rounded = value.roundHalfEven();
    // Written so that NaN fails the test too.
    if (!(rounded >= -32768 && rounded <= 32767)) {
        raiseError(ErrorCode::Overflow);
    }
    return static_cast<std::int16_t>(rounded.toInt64());
}

ExtendedReal floorReal(ExtendedReal value) {
    return value.floor();
}

}  // namespace vortel
