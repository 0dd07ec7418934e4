// The one random-number generator every random choice of the game draws
// from, and the rules by which reals become integers.
#pragma once

#include <cstdint>

namespace vortel {

class RandomSource {
public:
    static constexpr std::uint32_t START_STATE = 0x050000;
    // u in [0, 1).
    float nextRandom();
    void reseed(double value);
    std::uint32_t state() const { return x_; }
    void setState(std::uint32_t x) { x_ = x & 0xFFFFFF; }

private:
    std::uint32_t x_ = START_STATE;
};

// Nearest integer, halves to even; outside the 16-bit range: Overflow.
std::int16_t roundToInt(long double value);
// Largest integer not above the value.
long double floorReal(long double value);

}  // namespace vortel
