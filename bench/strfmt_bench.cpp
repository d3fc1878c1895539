#include <benchmark/benchmark.h>

#include "bench/real10_inputs.h"
#include "strexact/strexact.h"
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

// Str and StrExact side by side at 7, 15, 18 and 19 digits ("%7f", "%Ff", "%If", "%Jf") on the
// REAL10 pi and on the random sets of real10_inputs.h; the long double peers at the same counts
// are in peers_bench.cpp.
const char* FormatOf(int64_t digits) {
  switch (digits) {
    case 7: return "%7f";
    case 15: return "%Ff";
    case 18: return "%If";
    default: return "%Jf";
  }
}

template <char* (*Routine)(const Real10&, const char*)>
void TimeOnPi(benchmark::State& state) {
  const char* format = FormatOf(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Routine(Pi, format));
}

template <char* (*Routine)(const Real10&, const char*)>
void TimeOnSet(benchmark::State& state, const std::array<Real10, BenchInputCount>& inputs) {
  const char* format = FormatOf(state.range(0));
  unsigned i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Routine(inputs[i++ & (BenchInputCount - 1)], format));
}

char* StrOfReal10(const Real10& value, const char* format) { return StrOf(value, format); }
char* StrExactOfReal10(const Real10& value, const char* format) { return StrExactOf(value, format); }

void BM_Str_Pi(benchmark::State& state) { TimeOnPi<StrOfReal10>(state); }
void BM_StrExact_Pi(benchmark::State& state) { TimeOnPi<StrExactOfReal10>(state); }
void BM_Str_Random(benchmark::State& state) { TimeOnSet<StrOfReal10>(state, RandomInputs); }
void BM_StrExact_Random(benchmark::State& state) { TimeOnSet<StrExactOfReal10>(state, RandomInputs); }
void BM_Str_Wide(benchmark::State& state) { TimeOnSet<StrOfReal10>(state, WideInputs); }
void BM_StrExact_Wide(benchmark::State& state) { TimeOnSet<StrExactOfReal10>(state, WideInputs); }

BENCHMARK(BM_Str_Pi)->Arg(7)->Arg(15)->Arg(18)->Arg(19);
BENCHMARK(BM_StrExact_Pi)->Arg(7)->Arg(15)->Arg(18)->Arg(19);
BENCHMARK(BM_Str_Random)->Arg(7)->Arg(15)->Arg(18)->Arg(19);
BENCHMARK(BM_StrExact_Random)->Arg(7)->Arg(15)->Arg(18)->Arg(19);
BENCHMARK(BM_Str_Wide)->Arg(7)->Arg(15)->Arg(18)->Arg(19);
BENCHMARK(BM_StrExact_Wide)->Arg(7)->Arg(15)->Arg(18)->Arg(19);

}  // namespace
