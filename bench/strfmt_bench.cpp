#include <benchmark/benchmark.h>

#include "strfmt/strfmt.h"

using namespace floatbench;

namespace {

// The report's three Str$ calls on pi; the peers at 7, 15 and 18 digits (snprintf "%.{d-1}e",
// to_chars scientific, and "%.17Le" on a long double for REAL10) are in peers_bench.cpp.
const Real10 Pi{0xC90FDAA22168C235, 0x4000};
const double PiR8 = 3.141592653589793;

template <typename T>
void TimeStr(benchmark::State& state, const T& value, const char* format) {
  for (auto _ : state) benchmark::DoNotOptimize(StrOf(value, format));
}
void BM_Str_Real10_7f(benchmark::State& state) { TimeStr(state, Pi, "%7f"); }
void BM_Str_Real8_Ff(benchmark::State& state) { TimeStr(state, PiR8, "%Ff"); }
void BM_Str_Real10_If(benchmark::State& state) { TimeStr(state, Pi, "%If"); }

BENCHMARK(BM_Str_Real10_7f);
BENCHMARK(BM_Str_Real8_Ff);
BENCHMARK(BM_Str_Real10_If);

}  // namespace
