// What the game's reals cost: each operation of ExtendedReal in ns per
// operation, beside the compiler's own extended type where that is the x87's
// (its hardware arithmetic, the figure the integer code is measured against).
//
// The operands are a fixed table of ordinary magnitudes (the game's delays,
// draws and counts), walked round so that no result can be folded away.
// Every timing is made five times and the closing table gives the least and the median CPU time
// of each, and ExtendedReal's time over the x87's measured in the same run:
// the ratio is what holds from one machine to the next. On a busy machine
// pin it to one core and interleave the repetitions:
//   taskset -c 3 build/bench/extended_real_bench --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "machine/extended_real.h"

namespace vortel {
namespace {

constexpr std::size_t OPERANDS = 1024;
constexpr int REPETITIONS = 5;

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define VORTEL_BENCH_X87 1
using X87 = long double;
#endif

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

// The operands as floats, for the conversions into the wide type.
std::vector<float> floatOperands() {
    std::vector<float> v;
    for (ExtendedReal a : operands<ExtendedReal>()) {
        v.push_back(a.toFloat());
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
void unary(benchmark::State& state, const std::vector<Real>& v, Op op) {
    std::size_t i = 0;
    for (auto _ : state) {
        auto r = op(v[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) % OPERANDS;
    }
    state.SetItemsProcessed(state.iterations());
}

// One row of the table: an operation, done once with each type.
template <typename Real>
struct Operations {
    static void add(benchmark::State& s) {
        binary<Real>(s, [](Real a, Real b) { return a + b; });
    }
    static void subtract(benchmark::State& s) {
        binary<Real>(s, [](Real a, Real b) { return a - b; });
    }
    static void multiply(benchmark::State& s) {
        binary<Real>(s, [](Real a, Real b) { return a * b; });
    }
    static void divide(benchmark::State& s) {
        binary<Real>(s, [](Real a, Real b) { return a / b; });
    }
    static void less(benchmark::State& s) {
        binary<Real>(s, [](Real a, Real b) { return a < b; });
    }
    static void toFloat(benchmark::State& s) {
        unary(s, operands<Real>(), [](Real a) { return static_cast<float>(a); });
    }
    static void toDouble(benchmark::State& s) {
        unary(s, operands<Real>(), [](Real a) { return static_cast<double>(a); });
    }
    static void fromFloat(benchmark::State& s) {
        unary(s, floatOperands(), [](float f) { return Real(f); });
    }
};

// ExtendedReal's conversions are named; the x87's are casts.
template <>
void Operations<ExtendedReal>::toFloat(benchmark::State& s) {
    unary(s, operands<ExtendedReal>(), [](ExtendedReal a) { return a.toFloat(); });
}
template <>
void Operations<ExtendedReal>::toDouble(benchmark::State& s) {
    unary(s, operands<ExtendedReal>(), [](ExtendedReal a) { return a.toDouble(); });
}

// What a 32-bit processor computes with, timed here beside the x87 too.
using Halves = ExtendedArithmetic<PlantedFault::None, WideIntegers::Halves>;
void halvesMultiply(benchmark::State& s) {
    binary<ExtendedReal>(s, [](ExtendedReal a, ExtendedReal b) { return Halves::multiply(a, b); });
}
void halvesDivide(benchmark::State& s) {
    binary<ExtendedReal>(s, [](ExtendedReal a, ExtendedReal b) { return Halves::divide(a, b); });
}

void extendedFloor(benchmark::State& s) {
    unary(s, operands<ExtendedReal>(), [](ExtendedReal a) { return a.floor(); });
}
void extendedRoundHalfEven(benchmark::State& s) {
    unary(s, operands<ExtendedReal>(), [](ExtendedReal a) { return a.roundHalfEven(); });
}
#ifdef VORTEL_BENCH_X87
void x87Floor(benchmark::State& s) {
    unary(s, operands<X87>(), [](X87 a) { return __builtin_floorl(a); });
}
void x87RoundHalfEven(benchmark::State& s) {
    unary(s, operands<X87>(), [](X87 a) { return __builtin_nearbyintl(a); });
}
#endif

using Body = void (*)(benchmark::State&);
struct Row {
    const char* operation;
    Body extended;
    Body x87;
    // The x87's timing of another row where this one has none of its own.
    const char* x87Row = nullptr;
};

std::vector<Row> rows() {
#ifdef VORTEL_BENCH_X87
#define VORTEL_X87_OP(name) &Operations<X87>::name
#define VORTEL_X87(function) &function
#else
#define VORTEL_X87_OP(name) nullptr
#define VORTEL_X87(function) nullptr
#endif
    return {
        {"add", &Operations<ExtendedReal>::add, VORTEL_X87_OP(add)},
        {"subtract", &Operations<ExtendedReal>::subtract, VORTEL_X87_OP(subtract)},
        {"multiply", &Operations<ExtendedReal>::multiply, VORTEL_X87_OP(multiply)},
        {"divide", &Operations<ExtendedReal>::divide, VORTEL_X87_OP(divide)},
        {"multiply, halves", &halvesMultiply, nullptr, "multiply"},
        {"divide, halves", &halvesDivide, nullptr, "divide"},
        {"less", &Operations<ExtendedReal>::less, VORTEL_X87_OP(less)},
        {"to float", &Operations<ExtendedReal>::toFloat, VORTEL_X87_OP(toFloat)},
        {"to double", &Operations<ExtendedReal>::toDouble, VORTEL_X87_OP(toDouble)},
        {"from float", &Operations<ExtendedReal>::fromFloat, VORTEL_X87_OP(fromFloat)},
        {"floor", &extendedFloor, VORTEL_X87(x87Floor)},
        {"round half even", &extendedRoundHalfEven, VORTEL_X87(x87RoundHalfEven)},
    };
#undef VORTEL_X87_OP
#undef VORTEL_X87
}

double least(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// The console's lines as usual, and each timing's least and median kept for
// the table.
class TableReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.run_type == Run::RT_Aggregate &&
                (run.aggregate_name == "min" || run.aggregate_name == "median")) {
                times_[run.run_name.function_name][run.aggregate_name] = run.GetAdjustedCPUTime();
            }
        }
    }

    void printTable(const std::vector<Row>& table) const {
        std::printf("\nns per operation (CPU time), least and median of the repetitions\n");
        std::printf("%-17s %9s %9s %9s %9s %7s %7s\n", "operation", "ext min", "ext med", "x87 min",
                    "x87 med", "x min", "x med");
        for (const Row& row : table) {
            const double extMin = time(std::string("ExtendedReal/") + row.operation, "min");
            const double extMed = time(std::string("ExtendedReal/") + row.operation, "median");
            const std::string x87Name =
                std::string("x87/") + (row.x87Row != nullptr ? row.x87Row : row.operation);
            const double x87Min = time(x87Name, "min");
            const double x87Med = time(x87Name, "median");
            if (x87Min == 0) {
                std::printf("%-17s %9.2f %9.2f\n", row.operation, extMin, extMed);
                continue;
            }
            std::printf("%-17s %9.2f %9.2f %9.2f %9.2f %7.2f %7.2f\n", row.operation, extMin,
                        extMed, x87Min, x87Med, extMin / x87Min, extMed / x87Med);
        }
    }

  private:
    double time(const std::string& name, const char* aggregate) const {
        const auto found = times_.find(name);
        if (found == times_.end()) {
            return 0;
        }
        const auto value = found->second.find(aggregate);
        return value == found->second.end() ? 0 : value->second;
    }

    std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace
}  // namespace vortel

int main(int argc, char** argv) {
    using namespace vortel;
    const std::vector<Row> table = rows();
    for (const Row& row : table) {
        for (const auto& [type, body] :
             {std::pair{"ExtendedReal/", row.extended}, std::pair{"x87/", row.x87}}) {
            if (body == nullptr) {
                continue;
            }
            benchmark::RegisterBenchmark((std::string(type) + row.operation).c_str(), body)
                ->Repetitions(REPETITIONS)
                ->ComputeStatistics("min", least);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable(table);
    benchmark::Shutdown();
    return 0;
}
