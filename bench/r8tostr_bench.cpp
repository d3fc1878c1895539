#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>

#include "r8tostr/r8tostr.h"

namespace {

// pi to fifteen significant digits by each route, as the report times it.
const double Pi = 3.141592653589793;

void BM_R8ToStr(benchmark::State& state) {
  char buffer[32];
  double value = Pi;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(R8ToStr(value, buffer));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_R8ToStr);

void BM_to_chars_scientific_14(benchmark::State& state) {
  char buffer[32];
  double value = Pi;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_to_chars_scientific_14);

void BM_snprintf_15g(benchmark::State& state) {
  char buffer[32];
  double value = Pi;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.15g", value));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_snprintf_15g);

}  // namespace
