// The bits of one value as another type of the same size.
#pragma once

#include <bit>

namespace vortel {

// std::bit_cast where the standard library has it; older ones (the C++
// library of Debian's WebAssembly tool chain) lack it, while GCC and Clang
// both offer the builtin it is made of.
template <typename To, typename From>
constexpr To bitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From), "a bit cast keeps the size");
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

}  // namespace vortel
