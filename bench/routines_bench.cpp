// Every routine of the catalogue, ours and the peers, by the conversions compare times it with:
// each kind of row at each count it has a loop made for (at its own count, or none, for the
// others), on the sets of this program: the report's pi and the seeded sets of real8_inputs.h
// and real10_inputs.h, cycled through one value a call. A new catalogue entry is timed here as
// it is in compare. An iteration is one call of the row's conversion, through its pointer.
#include <benchmark/benchmark.h>

#include <array>
#include <span>
#include <string>

#include "bench/real10_inputs.h"
#include "bench/real8_inputs.h"
#include "catalogue/catalogue.h"
#include "values/measured_inputs.h"

using namespace floatbench;

namespace {

// The measured arrays filled with a set's values; a type the set has none of stays zero.
template <typename Real10s, typename Real8s>
void Fill(const Real10s& real10, const Real8s& real8, float real4, int32_t integer,
          const std::array<float, BenchInputCount>* real4s) {
  static_assert(BenchInputCount == InputCount);
  for (uint32_t i = 0; i < InputCount; ++i) {
    InputReal10[i] = real10[i];
    InputLongDouble[i] = LongDoubleOf(real10[i]);
    InputReal8[i] = real8[i];
    InputReal4[i] = real4s != nullptr ? (*real4s)[i] : real4;
    InputInteger[i] = integer;
  }
  InputDistinct = InputCount;
  InputIndex = 0;
}

// pi as the report times it: the x87 unit's pi, the REAL8 and REAL4 ones, the integer 12345678.
void FillPi() {
  std::array<Real10, BenchInputCount> real10;
  std::array<double, BenchInputCount> real8;
  real10.fill(Real10{0xC90FDAA22168C235, 0x4000});
  real8.fill(3.141592653589793);
  Fill(real10, real8, 3.14159265f, 12345678, nullptr);
}
// compare's random set: binary exponents -20 to 29, REAL4 of the same; no integers.
void FillRandom() { Fill(RandomInputs, RandomReal8Inputs, 0, 0, &RandomReal4Inputs); }
// REAL10 over binary exponents -460 to 459, REAL8 over every normal exponent; no REAL4, no integers.
void FillWide() { Fill(WideInputs, MagnitudeReal8Inputs, 0, 0, nullptr); }

struct Set {
  const char* name;
  uint8_t types;  // a TypeBit per type it has values of
  void (*fill)();
};

constexpr uint8_t Reals = TypeBit(ValueType::Real10) | TypeBit(ValueType::Real8) | TypeBit(ValueType::Real4);
constexpr Set Sets[] = {
    {"pi", Reals | TypeBit(ValueType::Int32), FillPi},
    {"random", Reals, FillRandom},
    {"wide", TypeBit(ValueType::Real10) | TypeBit(ValueType::Real8), FillWide},
};

void TimeConversion(benchmark::State& state, const Set& set, const Loop& loop, LoopInput input) {
  set.fill();
  for (auto _ : state) {
    benchmark::DoNotOptimize(loop.text(input, NextInput()));
    benchmark::ClobberMemory();
  }
}

// "<row name>/<set>", the row named as compare names it for the count.
void Register(const Set& set, const TimedKind& kind, int digits) {
  char row[160];
  NameRow(kind.pattern, digits, row, sizeof row);
  const std::string name = std::string(row) + "/" + set.name;
  const Loop& loop = LoopOf(kind, digits);
  benchmark::RegisterBenchmark(name.c_str(), [&set, &loop, input = LoopInputOf(digits)](benchmark::State& state) {
    TimeConversion(state, set, loop, input);
  });
}

const bool Registered = [] {
  const std::span<const Routine> catalogue[] = {Routines, Peers};
  for (const Set& set : Sets)
    for (const std::span<const Routine> routines : catalogue)
      for (const Routine& routine : routines)
        for (const TimedKind& kind : routine.kinds) {
          if ((set.types & TypeBit(kind.operand)) == 0) continue;
          if (routine.digits != DigitsRule::TakesCount) {
            Register(set, kind, routine.digits == DigitsRule::Count ? routine.count : 0);
            continue;
          }
          for (const Loop& loop : kind.loops) Register(set, kind, loop.digits);
        }
  return true;
}();

}  // namespace
