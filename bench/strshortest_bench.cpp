// StrShortest on pi and on the sets its peers are timed on in peers_bench.cpp (ShortestSet,
// Real4ShortestSet, LongDoubleShortestSet): REAL8 random and magnitudes, REAL4 random, the random
// and wide REAL10.
#include <benchmark/benchmark.h>

#include <array>

#include "bench/real10_inputs.h"
#include "bench/real8_inputs.h"
#include "strshortest/strshortest.h"

using namespace floatbench;

namespace {

// Times the StrShortest entries under Google Benchmark: each BM_ function names one entry and one
// input array, and TimeOn calls that entry on the array's values in turn until the library ends
// the run. The entry is a template argument, so the loop calls a function known at compile time.
// The mask wraps the index correctly only while BenchInputCount is a power of two, and
// DoNotOptimize keeps the returned pointer in use so that the call is not dropped.
template <typename Value, char* (*Routine)(const Value&)>
void TimeOn(benchmark::State& state, const std::array<Value, BenchInputCount>& inputs) {
  unsigned i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Routine(inputs[i++ & (BenchInputCount - 1)]));
}
char* OfReal10(const Real10& value) { return StrShortestReal10(value); }
char* OfReal8(const double& value) { return StrShortestReal8(value); }
char* OfReal4(const float& value) { return StrShortestReal4(value); }

// The same value in every slot lets TimeOn step through memory as it does for the other sets.
const std::array<double, BenchInputCount> PiReal8 = [] {
  std::array<double, BenchInputCount> values{};
  values.fill(3.141592653589793);
  return values;
}();

void BM_StrShortestReal8_Pi(benchmark::State& state) { TimeOn<double, OfReal8>(state, PiReal8); }
void BM_StrShortestReal8_Set(benchmark::State& state) {
  TimeOn<double, OfReal8>(state, state.range(0) == 0 ? RandomReal8Inputs : MagnitudeReal8Inputs);
}
void BM_StrShortestReal4_Random(benchmark::State& state) { TimeOn<float, OfReal4>(state, RandomReal4Inputs); }
void BM_StrShortestReal10_Set(benchmark::State& state) {
  TimeOn<Real10, OfReal10>(state, state.range(0) == 0 ? RandomInputs : WideInputs);
}

BENCHMARK(BM_StrShortestReal8_Pi);
BENCHMARK(BM_StrShortestReal8_Set)->Arg(0)->Arg(1);
BENCHMARK(BM_StrShortestReal4_Random);
BENCHMARK(BM_StrShortestReal10_Set)->Arg(0)->Arg(1);

}  // namespace
