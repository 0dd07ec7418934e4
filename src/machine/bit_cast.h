// The bits of one value as another type of the same size, at compile time
// too: std::bit_cast, which the browser build's standard library (Debian's
// Emscripten) does not have yet, through the built-in that both GCC and
// Clang give it by.
#pragma once

#include <type_traits>

namespace vortel {

template <typename To, typename From>
constexpr To bitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "a bit cast keeps the size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}

}  // namespace vortel
