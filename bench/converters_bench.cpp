#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>

#include "converters/converters.h"

namespace {

// pi as the report times it, and the figure the dwtoa loop converts.
const double Pi = 3.14159265358979323846;
constexpr int32_t TimedInteger = 12345678;

char Scratch[100];

void BM_FloatToStr_Pi(benchmark::State& state) {
  double value = Pi;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    FloatToStr(value, Scratch);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloatToStr_Pi);

void BM_snprintf_7g_Pi(benchmark::State& state) {
  double value = Pi;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    std::snprintf(Scratch, sizeof Scratch, "%.7g", value);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_snprintf_7g_Pi);

void BM_to_chars_general7_Pi(benchmark::State& state) {
  double value = Pi;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    *std::to_chars(Scratch, Scratch + sizeof Scratch, value, std::chars_format::general, 7).ptr = '\0';
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_to_chars_general7_Pi);

void BM_dwtoa_12345678(benchmark::State& state) {
  int32_t value = TimedInteger;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    dwtoa(value, Scratch);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_dwtoa_12345678);

void BM_to_chars_int_12345678(benchmark::State& state) {
  int32_t value = TimedInteger;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    *std::to_chars(Scratch, Scratch + sizeof Scratch, value).ptr = '\0';
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_to_chars_int_12345678);

}  // namespace
