// The one random-number generator every random choice of the game draws
// from, and the rules by which reals become integers.
#pragma once

#include <cstdint>

#include "machine/extended_real.h"

namespace vortel {

class RandomSource {
  public:
    static constexpr std::uint32_t START_STATE = 0x050000;
    // The generator's step: x becomes (x * MULTIPLIER + INCREMENT) modulo 2^24.
    static constexpr std::uint32_t MULTIPLIER = 0xFD43FD;
    static constexpr std::uint32_t INCREMENT = 0xC39EC3;
    static constexpr std::uint32_t STATE_MASK = 0xFFFFFF;
    // u in [0, 1).
    float nextRandom();
    // New middle bits from the bits of `value`; the low 8 bits are kept, so
    // what follows still depends on the draws made before.
    void reseed(double value);
    std::uint32_t state() const { return x_; }
    void setState(std::uint32_t x) { x_ = x & STATE_MASK; }

  private:
    std::uint32_t x_ = START_STATE;
};

// The game's formulas carry their intermediate results in ExtendedReal (a
// 64-bit mantissa) and round once when stored; a tone near a half (a sweep's
// 880 Hz step) comes out a period longer or shorter with any other width.

// Nearest integer, halves to even; outside the 16-bit range: Overflow.
std::int16_t roundToInt(ExtendedReal value);
// Largest integer not above the value.
ExtendedReal floorReal(ExtendedReal value);
// Nearest integer as a real, halves to even; for counts wider than 16 bits
// (a tone's length).
ExtendedReal roundHalfEven(ExtendedReal value);

}  // namespace vortel
