/*
 * Times Str and StrExact on REAL10, REAL8 and REAL4 values, first on pi alone and then on seeded
 * sets cycled through one value a call. In the runs that take an Arg it is a digit count, which
 * FormatOf turns into the format string before the timed loop starts. Small wrappers give the
 * routines a common form of signature, so that the loop templates can take a routine as a template
 * argument. Runs on the same set at the same count can thus be held against each other.
 */
#include <benchmark/benchmark.h>

#include "bench/real10_inputs.h"
#include "bench/real8_inputs.h"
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
  // The returned pointer is handed to DoNotOptimize so that the call isn't dropped as unused.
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
  // Above nine the letters count on as in hexadecimal: F is 15, H 17, I 18, J 19. A count without
  // a case, such as 16, gets "%Jf" as well, so a new Arg needs its case here first.
  switch (digits) {
    case 7: return "%7f";
    case 9: return "%9f";
    case 15: return "%Ff";
    case 17: return "%Hf";
    case 18: return "%If";
    default: return "%Jf";
  }
}

// As a template argument the routine is known at compile time, so each instantiation calls it
// directly instead of through a pointer.
template <char* (*Routine)(const Real10&, const char*)>
void TimeOnPi(benchmark::State& state) {
  const char* format = FormatOf(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Routine(Pi, format));
}

template <char* (*Routine)(const Real10&, const char*)>
void TimeOnSet(benchmark::State& state, const std::array<Real10, BenchInputCount>& inputs) {
  const char* format = FormatOf(state.range(0));
  unsigned i = 0;
  // The masked index runs through the set and starts again, so call 1025 takes inputs[0]; the
  // figure is a mean over the set.
  for (auto _ : state) benchmark::DoNotOptimize(Routine(inputs[i++ & (BenchInputCount - 1)], format));
}

// StrOf is called here with other types too; the wrapper pins it to REAL10 and to the signature
// Routine asks for.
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

// StrExact's typed fast entries on the same sets, and on compare's REAL8 sets (random: binary
// exponents -20 to 29; magnitudes: every normal REAL8) beside StrExact's descriptor entry and
// Str; the peers on the REAL8 sets are in peers_bench.cpp (Real8Set).
template <typename Value, char* (*Routine)(const Value&, const char*)>
void TimeOnValues(benchmark::State& state, const std::array<Value, BenchInputCount>& inputs) {
  const char* format = FormatOf(state.range(0));
  unsigned i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Routine(inputs[i++ & (BenchInputCount - 1)], format));
}
char* FastOfReal10(const Real10& value, const char* format) { return StrExactReal10(value, format); }
// The value comes by reference even for a double or a float, since TimeOnValues asks for const
// Value&; a by-value signature wouldn't match.
char* FastOfReal8(const double& value, const char* format) { return StrExactReal8(value, format); }
char* FastOfReal4(const float& value, const char* format) { return StrExactReal4(value, format); }
// Same value and format as FastOfReal8, through StrExactOf instead of StrExactReal8, so the
// difference in time is that between the two entries.
char* ExactOfReal8(const double& value, const char* format) { return StrExactOf(value, format); }
char* StrOfReal8(const double& value, const char* format) { return StrOf(value, format); }

void BM_StrExactReal10_Random(benchmark::State& state) { TimeOnValues<Real10, FastOfReal10>(state, RandomInputs); }
void BM_StrExactReal10_Wide(benchmark::State& state) { TimeOnValues<Real10, FastOfReal10>(state, WideInputs); }
void BM_StrExactReal8_Random(benchmark::State& state) { TimeOnValues<double, FastOfReal8>(state, RandomReal8Inputs); }
void BM_StrExactReal8_Magnitudes(benchmark::State& state) {
  TimeOnValues<double, FastOfReal8>(state, MagnitudeReal8Inputs);
}
void BM_StrExact_Real8Random(benchmark::State& state) { TimeOnValues<double, ExactOfReal8>(state, RandomReal8Inputs); }
void BM_StrExact_Real8Magnitudes(benchmark::State& state) {
  TimeOnValues<double, ExactOfReal8>(state, MagnitudeReal8Inputs);
}
void BM_Str_Real8Random(benchmark::State& state) { TimeOnValues<double, StrOfReal8>(state, RandomReal8Inputs); }
void BM_Str_Real8Magnitudes(benchmark::State& state) { TimeOnValues<double, StrOfReal8>(state, MagnitudeReal8Inputs); }
void BM_StrExactReal4_Random(benchmark::State& state) { TimeOnValues<float, FastOfReal4>(state, RandomReal4Inputs); }

BENCHMARK(BM_StrExactReal10_Random)->Arg(7)->Arg(15)->Arg(18)->Arg(19);
BENCHMARK(BM_StrExactReal10_Wide)->Arg(7)->Arg(15)->Arg(18)->Arg(19);
// The StrExact runs on REAL8 add 17 digits, enough to read a finite REAL8 back unchanged; the
// REAL10 runs leave that count out.
BENCHMARK(BM_StrExactReal8_Random)->Arg(7)->Arg(15)->Arg(17)->Arg(18)->Arg(19);
BENCHMARK(BM_StrExactReal8_Magnitudes)->Arg(7)->Arg(15)->Arg(17)->Arg(18)->Arg(19);
BENCHMARK(BM_StrExact_Real8Random)->Arg(7)->Arg(15)->Arg(17)->Arg(18)->Arg(19);
BENCHMARK(BM_StrExact_Real8Magnitudes)->Arg(7)->Arg(15)->Arg(17)->Arg(18)->Arg(19);
BENCHMARK(BM_Str_Real8Random)->Arg(7)->Arg(15);
BENCHMARK(BM_Str_Real8Magnitudes)->Arg(7)->Arg(15);
// Nine digits do for REAL4 what 17 do for REAL8: enough to read a finite value back unchanged.
BENCHMARK(BM_StrExactReal4_Random)->Arg(7)->Arg(9);

}  // namespace
