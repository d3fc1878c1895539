#include <benchmark/benchmark.h>

#include "r8tostr/r8tostr.h"

using namespace floatbench;

namespace {

// pi to fifteen significant digits, as the report times it; the peers at 15 digits (to_chars
// scientific 14, snprintf "%.14e") are in peers_bench.cpp.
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

}  // namespace
