#include <benchmark/benchmark.h>

#include "converters/converters.h"

using namespace floatbench;

namespace {

// pi as the report times it, and the figure the report's dwtoa loop converts; the peers are in
// peers_bench.cpp (snprintf "%.6e", to_chars scientific 6, to_chars of an int).
const double Pi = 3.141592653589793;
constexpr int32_t TimedInteger = 12345678;
char Scratch[100];

void BM_FloatToStr(benchmark::State& state) {
  double value = Pi;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    FloatToStr(value, Scratch);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloatToStr);

void BM_dwtoa(benchmark::State& state) {
  int32_t value = TimedInteger;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    dwtoa(value, Scratch);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_dwtoa);

}  // namespace
