// The peers every routine is held against, on the report's values: the C runtime's snprintf
// and std::to_chars, each at the digit count of the routine it stands beside. The ratios that
// matter come from one run of the whole program.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>

#include "bench/real10_inputs.h"

namespace {

const double Pi = 3.141592653589793;
const long double PiLong = 3.14159265358979323846264338327950288L;
constexpr int32_t TimedInteger = 12345678;  // what the report's dwtoa loop converts
char Scratch[100];

template <typename T>
void Snprintf(benchmark::State& state, const char* format, T value) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(std::snprintf(Scratch, sizeof Scratch, format, value));
  }
}

template <typename T>
void ToChars(benchmark::State& state, T value, std::chars_format layout, int precision) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    *std::to_chars(Scratch, Scratch + sizeof Scratch, value, layout, precision).ptr = '\0';
    benchmark::ClobberMemory();
  }
}

void BM_snprintf_7g(benchmark::State& state) { Snprintf(state, "%.7g", Pi); }
void BM_snprintf_15g(benchmark::State& state) { Snprintf(state, "%.15g", Pi); }
void BM_snprintf_18Lg(benchmark::State& state) { Snprintf(state, "%.18Lg", PiLong); }
void BM_to_chars_general_7(benchmark::State& state) {
  ToChars(state, Pi, std::chars_format::general, 7);
}
void BM_to_chars_general_15(benchmark::State& state) {
  ToChars(state, Pi, std::chars_format::general, 15);
}
void BM_to_chars_scientific_14(benchmark::State& state) {
  ToChars(state, Pi, std::chars_format::scientific, 14);
}
void BM_to_chars_long_double_general_18(benchmark::State& state) {
  ToChars(state, PiLong, std::chars_format::general, 18);
}

void BM_to_chars_int(benchmark::State& state) {
  int32_t value = TimedInteger;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    *std::to_chars(Scratch, Scratch + sizeof Scratch, value).ptr = '\0';
    benchmark::ClobberMemory();
  }
}

// The exact long double conversions StrExact stands beside (strfmt_bench.cpp), at 18 and 19
// significant digits, on pi and on the random REAL10 sets.
const auto RandomLong = [] {
  std::array<long double, floatbench::BenchInputCount> values{};
  for (int i = 0; i < floatbench::BenchInputCount; ++i)
    values[i] = floatbench::LongDoubleOf(floatbench::RandomInputs[i]);
  return values;
}();
const auto WideLong = [] {
  std::array<long double, floatbench::BenchInputCount> values{};
  for (int i = 0; i < floatbench::BenchInputCount; ++i)
    values[i] = floatbench::LongDoubleOf(floatbench::WideInputs[i]);
  return values;
}();

const std::array<long double, floatbench::BenchInputCount>& LongSet(int64_t set) {
  return set == 0 ? RandomLong : WideLong;
}

// Arguments: digits (18 or 19), then the set (0 random, 1 wide).
void BM_snprintf_Le_Set(benchmark::State& state) {
  const char* format = state.range(0) == 18 ? "%.17Le" : "%.18Le";
  const auto& values = LongSet(state.range(1));
  unsigned i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        std::snprintf(Scratch, sizeof Scratch, format, values[i++ & (floatbench::BenchInputCount - 1)]));
  }
}
void BM_to_chars_long_double_scientific_Set(benchmark::State& state) {
  const int precision = static_cast<int>(state.range(0)) - 1;
  const auto& values = LongSet(state.range(1));
  unsigned i = 0;
  for (auto _ : state) {
    const long double value = values[i++ & (floatbench::BenchInputCount - 1)];
    *std::to_chars(Scratch, Scratch + sizeof Scratch, value, std::chars_format::scientific, precision)
         .ptr = '\0';
    benchmark::ClobberMemory();
  }
}
void BM_snprintf_Le_Pi(benchmark::State& state) {
  Snprintf(state, state.range(0) == 18 ? "%.17Le" : "%.18Le", PiLong);
}
void BM_to_chars_long_double_scientific_Pi(benchmark::State& state) {
  ToChars(state, PiLong, std::chars_format::scientific, static_cast<int>(state.range(0)) - 1);
}

BENCHMARK(BM_snprintf_Le_Pi)->Arg(18)->Arg(19);
BENCHMARK(BM_to_chars_long_double_scientific_Pi)->Arg(18)->Arg(19);
BENCHMARK(BM_snprintf_Le_Set)->Args({18, 0})->Args({19, 0})->Args({18, 1})->Args({19, 1});
BENCHMARK(BM_to_chars_long_double_scientific_Set)->Args({18, 0})->Args({19, 0})->Args({18, 1})->Args({19, 1});

BENCHMARK(BM_snprintf_7g);
BENCHMARK(BM_snprintf_15g);
BENCHMARK(BM_snprintf_18Lg);
BENCHMARK(BM_to_chars_general_7);
BENCHMARK(BM_to_chars_general_15);
BENCHMARK(BM_to_chars_scientific_14);
BENCHMARK(BM_to_chars_long_double_general_18);
BENCHMARK(BM_to_chars_int);

}  // namespace
