#include "machine/random_source.h"

#include <cmath>

namespace vortel {

// TODO(build): not built yet.
float RandomSource::nextRandom() {
    x_ = (x_ * 16598013U + 12820163U) & 0xFFFFFFU;
    return static_cast<float>(x_) / 16777216.0F;
}
void RandomSource::reseed(double value) { (void)value; }
std::int16_t roundToInt(long double value) {
    return static_cast<std::int16_t>(std::nearbyint(value));
}
long double floorReal(long double value) { return std::floor(value); }

}  // namespace vortel
