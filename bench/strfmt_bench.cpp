#include <benchmark/benchmark.h>

#include "strfmt/strfmt.h"

using namespace floatbench;

namespace {

// The report's three Str$ calls on pi; the peers (snprintf "%.7g", "%.15g", "%.18Lg" and
// to_chars at 7, 15 and 18 digits) are in peers_bench.cpp.
const Real10 Pi{0xC90FDAA22168C235, 0x4000};
const double PiR8 = 3.141592653589793;

void StrOf(benchmark::State& state, const void* value, const char* format, uint32_t descriptor) {
  for (auto _ : state) {
    ArgSlots[0] = reinterpret_cast<uintptr_t>(value);
    benchmark::DoNotOptimize(Str(format, descriptor));
  }
}
void BM_Str_Real10_7f(benchmark::State& state) { StrOf(state, &Pi, "%7f", 0x18); }
void BM_Str_Real8_Ff(benchmark::State& state) { StrOf(state, &PiR8, "%Ff", 0x10); }
void BM_Str_Real10_If(benchmark::State& state) { StrOf(state, &Pi, "%If", 0x18); }

BENCHMARK(BM_Str_Real10_7f);
BENCHMARK(BM_Str_Real8_Ff);
BENCHMARK(BM_Str_Real10_If);

}  // namespace
