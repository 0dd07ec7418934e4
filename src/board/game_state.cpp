/*
 * Adds to a counter in int and clamps before narrowing, so 32760 plus 15 stores 32767, not a
 * negative number.
 */
#include "board/game_state.h"

#include <algorithm>
#include <limits>

namespace vortel {

void addClamped(std::int16_t& field, int amount) {
    int sum = static_cast<int>(field) + amount;
    sum = std::clamp(sum, static_cast<int>(std::numeric_limits<std::int16_t>::min()),
                     static_cast<int>(std::numeric_limits<std::int16_t>::max()));
    field = static_cast<std::int16_t>(sum);
}

}  // namespace vortel
