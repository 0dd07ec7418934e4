// What the game's reals cost: each operation of ExtendedReal in ns per
// operation, beside the compiler's own extended type where that is the x87's
// (its hardware arithmetic, the figure the integer code is measured against).
//
// The operands are a fixed table of ordinary magnitudes (the game's delays,
// draws and counts), walked round so that no result can be folded away.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdint>
#include <vector>

#include "machine/extended_real.h"

namespace vortel {
namespace {

constexpr std::size_t OPERANDS = 1024;

template <typename Real>
std::vector<Real> operands() {
    std::vector<Real> v;
    std::uint32_t x = 0x050000;
    for (std::size_t i = 0; i < OPERANDS; ++i) {
        x = (x * 0xFD43FDU + 0xC39EC3U) & 0xFFFFFFU;
        const float u = static_cast<float>(x) / 16777216.0F;
        // From a few hundredths to some thousands, as the game's values are.
        v.push_back(Real(u) * Real(static_cast<int>(1 + (i % 7) * 1000)) + Real(0.01F));
    }
    return v;
}

template <typename Real, typename Op>
void binary(benchmark::State& state, Op op) {
    const std::vector<Real> v = operands<Real>();
    std::size_t i = 0;
    for (auto _ : state) {
        auto r = op(v[i], v[(i + 1) % OPERANDS]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) % OPERANDS;
    }
    state.SetItemsProcessed(state.iterations());
}

template <typename Real, typename Op>
void unary(benchmark::State& state, Op op) {
    const std::vector<Real> v = operands<Real>();
    std::size_t i = 0;
    for (auto _ : state) {
        auto r = op(v[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) % OPERANDS;
    }
    state.SetItemsProcessed(state.iterations());
}

void ExtendedAdd(benchmark::State& s) {
    binary<ExtendedReal>(s, [](ExtendedReal a, ExtendedReal b) { return a + b; });
}
void ExtendedSubtract(benchmark::State& s) {
    binary<ExtendedReal>(s, [](ExtendedReal a, ExtendedReal b) { return a - b; });
}
void ExtendedMultiply(benchmark::State& s) {
    binary<ExtendedReal>(s, [](ExtendedReal a, ExtendedReal b) { return a * b; });
}
void ExtendedDivide(benchmark::State& s) {
    binary<ExtendedReal>(s, [](ExtendedReal a, ExtendedReal b) { return a / b; });
}
void ExtendedLess(benchmark::State& s) {
    binary<ExtendedReal>(s, [](ExtendedReal a, ExtendedReal b) { return a < b; });
}
void ExtendedFloor(benchmark::State& s) {
    unary<ExtendedReal>(s, [](ExtendedReal a) { return a.floor(); });
}
void ExtendedRoundHalfEven(benchmark::State& s) {
    unary<ExtendedReal>(s, [](ExtendedReal a) { return a.roundHalfEven(); });
}
void ExtendedToFloat(benchmark::State& s) {
    unary<ExtendedReal>(s, [](ExtendedReal a) { return a.toFloat(); });
}
void ExtendedFromFloat(benchmark::State& s) {
    unary<float>(s, [](float f) { return ExtendedReal(f); });
}
BENCHMARK(ExtendedAdd);
BENCHMARK(ExtendedSubtract);
BENCHMARK(ExtendedMultiply);
BENCHMARK(ExtendedDivide);
BENCHMARK(ExtendedLess);
BENCHMARK(ExtendedFloor);
BENCHMARK(ExtendedRoundHalfEven);
BENCHMARK(ExtendedToFloat);
BENCHMARK(ExtendedFromFloat);

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
using X87 = long double;
void X87Add(benchmark::State& s) {
    binary<X87>(s, [](X87 a, X87 b) { return a + b; });
}
void X87Subtract(benchmark::State& s) {
    binary<X87>(s, [](X87 a, X87 b) { return a - b; });
}
void X87Multiply(benchmark::State& s) {
    binary<X87>(s, [](X87 a, X87 b) { return a * b; });
}
void X87Divide(benchmark::State& s) {
    binary<X87>(s, [](X87 a, X87 b) { return a / b; });
}
void X87Less(benchmark::State& s) {
    binary<X87>(s, [](X87 a, X87 b) { return a < b; });
}
void X87Floor(benchmark::State& s) {
    unary<X87>(s, [](X87 a) { return __builtin_floorl(a); });
}
void X87RoundHalfEven(benchmark::State& s) {
    unary<X87>(s, [](X87 a) { return __builtin_nearbyintl(a); });
}
void X87ToFloat(benchmark::State& s) {
    unary<X87>(s, [](X87 a) { return static_cast<float>(a); });
}
BENCHMARK(X87Add);
BENCHMARK(X87Subtract);
BENCHMARK(X87Multiply);
BENCHMARK(X87Divide);
BENCHMARK(X87Less);
BENCHMARK(X87Floor);
BENCHMARK(X87RoundHalfEven);
BENCHMARK(X87ToFloat);
#endif

}  // namespace
}  // namespace vortel

BENCHMARK_MAIN();
