// The peers every routine is held against, on the report's pi: the same calls that `floatbench
// compare` times (peers/), at the digit counts of the routines they stand beside (7 FloatToStr
// and Str$ "%7f", 15 R8ToStr and "%Ff", 17 the round trip of a REAL8, 18 "%If", 19 "%Jf"; a long
// double for the x87 rows; 6 and 9 for REAL4), the shortest peers of each type, and the long
// double peers also on the random REAL10 sets that StrExact is timed on (strfmt_bench.cpp). The
// ratios that matter come from one run of the whole program.
#include <benchmark/benchmark.h>

#include <array>

#include "bench/real10_inputs.h"
#include "bench/real8_inputs.h"
#include "peers/peers.h"

using namespace floatbench;

namespace {

const double Pi = 3.141592653589793;
// The literal carries more digits than a long double holds; the compiler rounds it to the type,
// where one without the L would be rounded to double first.
const long double PiLong = 3.14159265358979323846264338327950288L;
// Rounds to the float 3.14159274, so nine digits show the float's own value and not pi's.
const float PiFloat = 3.14159265f;
constexpr int32_t TimedInteger = 12345678;  // what the report's dwtoa loop converts
// Shared by the loops here, each call writing over the last one's text; a registration with
// several threads would have them write it at once.
char Scratch[peers::PeerTextMax];

using Real8Peer = char* (*)(double, int, char*);
using LongDoublePeer = char* (*)(const long double&, int, char*);
using Real4Peer = char* (*)(float, int, char*);
using ShortestPeer = char* (*)(double, char*);
using Real4ShortestPeer = char* (*)(float, char*);
using LongDoubleShortestPeer = char* (*)(const long double&, char*);
using IntegerPeer = char* (*)(int32_t, char*);

// state.range(0): the significant digits.
template <typename Peer, typename Value>
void TimeDigits(benchmark::State& state, Peer peer, Value value) {
  // Read before the loop, as the timer starts with the range-for; a registration without an Arg
  // would leave range(0) nothing to return.
  const int digits = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // value is a local copy, and this makes the compiler take it as changed on each pass;
    // otherwise the constant argument could let it fold the conversion or move it out of the loop.
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(peer(value, digits, Scratch));
    // Counts the text in Scratch as read, so its stores can't be dropped though nothing here looks
    // at them.
    benchmark::ClobberMemory();
  }
}

// These three fix the operand and the signature, so that a registration names just the peer and
// its digits.
void Real8(benchmark::State& state, Real8Peer peer) { TimeDigits(state, peer, Pi); }
void LongDouble(benchmark::State& state, LongDoublePeer peer) { TimeDigits(state, peer, PiLong); }
void Real4(benchmark::State& state, Real4Peer peer) { TimeDigits(state, peer, PiFloat); }

// For peers that take no digit count: TimeDigits without that argument, so no Arg is needed. The
// pointer type is deduced, which lets one loop serve REAL8, REAL4, long double and integer peers.
template <typename Peer, typename Value>
void TimeWhole(benchmark::State& state, Peer peer, Value value) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(peer(value, Scratch));
    benchmark::ClobberMemory();
  }
}

// The random REAL10 sets of real10_inputs.h as long doubles: state.range(0) the digits,
// state.range(1) the set (0 random, 1 wide).
const auto RandomLong = [] {
  // RandomInputs is an inline variable defined in a header included above, so it is filled before
  // this initialiser runs; converting here keeps LongDoubleOf out of the timed loops.
  std::array<long double, BenchInputCount> values{};
  for (int i = 0; i < BenchInputCount; ++i) values[i] = LongDoubleOf(RandomInputs[i]);
  return values;
}();
const auto WideLong = [] {
  std::array<long double, BenchInputCount> values{};
  for (int i = 0; i < BenchInputCount; ++i) values[i] = LongDoubleOf(WideInputs[i]);
  return values;
}();

void LongDoubleSet(benchmark::State& state, LongDoublePeer peer) {
  const int digits = static_cast<int>(state.range(0));
  // Both arrays have one type, so the reference binds to the chosen one without a copy; a set
  // number other than 0 means the wide one.
  const auto& values = state.range(1) == 0 ? RandomLong : WideLong;
  unsigned i = 0;
  for (auto _ : state) {
    // The mask is 1023, so when i is 1024 values[0] comes again; when i itself wraps to 0 the
    // cycle goes on unbroken, as its range is a multiple of 1024. Masking and loading count
    // towards the time, unlike in TimeDigits.
    benchmark::DoNotOptimize(peer(values[i++ & (BenchInputCount - 1)], digits, Scratch));
    benchmark::ClobberMemory();
  }
}

// compare's REAL8 sets (real8_inputs.h): state.range(0) the digits, state.range(1) the set (0
// random, 1 magnitudes).
void Real8Set(benchmark::State& state, Real8Peer peer) {
  const int digits = static_cast<int>(state.range(0));
  const auto& values = state.range(1) == 0 ? RandomReal8Inputs : MagnitudeReal8Inputs;
  unsigned i = 0;
  for (auto _ : state) {
    // The figure is a mean over the values cycled through, not the time of one value as in Real8.
    benchmark::DoNotOptimize(peer(values[i++ & (BenchInputCount - 1)], digits, Scratch));
    benchmark::ClobberMemory();
  }
}

// The shortest peers on the sets StrShortest is timed on (strshortest_bench.cpp): REAL8 random
// and magnitudes (state.range(0) 0 or 1), REAL4 random, the random and wide long doubles.
template <typename Peer, typename Values>
void TimeOnSet(benchmark::State& state, Peer peer, const Values& values) {
  unsigned i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(peer(values[i++ & (BenchInputCount - 1)], Scratch));
    benchmark::ClobberMemory();
  }
}
void ShortestSet(benchmark::State& state, ShortestPeer peer) {
  TimeOnSet(state, peer, state.range(0) == 0 ? RandomReal8Inputs : MagnitudeReal8Inputs);
}
void Real4ShortestSet(benchmark::State& state, Real4ShortestPeer peer) { TimeOnSet(state, peer, RandomReal4Inputs); }
void LongDoubleShortestSet(benchmark::State& state, LongDoubleShortestPeer peer) {
  TimeOnSet(state, peer, state.range(0) == 0 ? RandomLong : WideLong);
}

void Shortest(benchmark::State& state, ShortestPeer peer) { TimeWhole(state, peer, Pi); }
// absl::StrCat's fixed six digits: the same signature as a shortest peer's.
void SixDigits(benchmark::State& state, ShortestPeer peer) { TimeWhole(state, peer, Pi); }
void Real4Shortest(benchmark::State& state, Real4ShortestPeer peer) { TimeWhole(state, peer, PiFloat); }
void LongDoubleShortest(benchmark::State& state, LongDoubleShortestPeer peer) { TimeWhole(state, peer, PiLong); }
void Integer(benchmark::State& state, IntegerPeer peer) { TimeWhole(state, peer, TimedInteger); }

// SnprintfScientific is overloaded by operand; the cast picks the REAL8 one here, as other casts
// pick the long double and REAL4 ones below. Each Arg makes a run of its own, named
// Real8/snprintf_e/7 and so on to 19.
BENCHMARK_CAPTURE(Real8, snprintf_e, static_cast<Real8Peer>(peers::SnprintfScientific))
    ->Arg(7)->Arg(15)->Arg(17)->Arg(18)->Arg(19);
BENCHMARK_CAPTURE(Real8, to_chars_scientific, static_cast<Real8Peer>(peers::ToCharsScientific))
    ->Arg(7)->Arg(15)->Arg(17)->Arg(18)->Arg(19);
#if FLOATBENCH_HAVE_FMT
// Compiled in only where the macro is defined and not 0; elsewhere the row is missing from the
// output and nothing here names the peer.
BENCHMARK_CAPTURE(Real8, fmt_e, static_cast<Real8Peer>(peers::FmtScientific))->Arg(7)->Arg(15)->Arg(17)->Arg(18)->Arg(19);
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
BENCHMARK_CAPTURE(Real8, double_conversion_precision, static_cast<Real8Peer>(peers::DoubleConversionPrecision))
    ->Arg(7)->Arg(15)->Arg(17)->Arg(18)->Arg(19);
#endif
#if FLOATBENCH_HAVE_ABSL
BENCHMARK_CAPTURE(Real8, absl_StrFormat_e, static_cast<Real8Peer>(peers::AbslScientific))
    ->Arg(7)->Arg(15)->Arg(17)->Arg(18)->Arg(19);
#endif
BENCHMARK_CAPTURE(LongDouble, snprintf_Le, static_cast<LongDoublePeer>(peers::SnprintfScientific))
    ->Arg(18)->Arg(19);
BENCHMARK_CAPTURE(LongDouble, to_chars_scientific, static_cast<LongDoublePeer>(peers::ToCharsScientific))
    ->Arg(18)->Arg(19);
#if FLOATBENCH_HAVE_FMT
BENCHMARK_CAPTURE(LongDouble, fmt_e, static_cast<LongDoublePeer>(peers::FmtScientific))->Arg(18)->Arg(19);
#endif
#if FLOATBENCH_HAVE_ABSL
BENCHMARK_CAPTURE(LongDouble, absl_StrFormat_e, static_cast<LongDoublePeer>(peers::AbslScientific))
    ->Arg(18)->Arg(19);
#endif
BENCHMARK_CAPTURE(Real4, snprintf_e, static_cast<Real4Peer>(peers::SnprintfScientific))->Arg(6)->Arg(9);
BENCHMARK_CAPTURE(Real4, to_chars_scientific, static_cast<Real4Peer>(peers::ToCharsScientific))->Arg(6)->Arg(9);
#if FLOATBENCH_HAVE_FMT
BENCHMARK_CAPTURE(Real4, fmt_e, static_cast<Real4Peer>(peers::FmtScientific))->Arg(6)->Arg(9);
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
BENCHMARK_CAPTURE(Real4, double_conversion_precision, static_cast<Real4Peer>(peers::DoubleConversionPrecision))
    ->Arg(6)->Arg(9);
#endif
// Digits first, then the set: {18, 1} is 18 digits on WideLong, while {1, 18} would ask for one
// digit on the same set.
BENCHMARK_CAPTURE(LongDoubleSet, snprintf_Le, static_cast<LongDoublePeer>(peers::SnprintfScientific))
    ->Args({18, 0})->Args({19, 0})->Args({18, 1})->Args({19, 1});
BENCHMARK_CAPTURE(LongDoubleSet, to_chars_scientific, static_cast<LongDoublePeer>(peers::ToCharsScientific))
    ->Args({18, 0})->Args({19, 0})->Args({18, 1})->Args({19, 1});
// The product of five digit counts and two sets makes ten runs, from 7 digits on the random set to
// 19 on the magnitudes.
BENCHMARK_CAPTURE(Real8Set, to_chars_scientific, static_cast<Real8Peer>(peers::ToCharsScientific))
    ->ArgsProduct({{7, 15, 17, 18, 19}, {0, 1}});
BENCHMARK_CAPTURE(Shortest, to_chars, static_cast<ShortestPeer>(peers::ToCharsShortest));
#if FLOATBENCH_HAVE_FMT
BENCHMARK_CAPTURE(Shortest, fmt, static_cast<ShortestPeer>(peers::FmtShortest));
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
BENCHMARK_CAPTURE(Shortest, double_conversion, static_cast<ShortestPeer>(peers::DoubleConversionShortest));
#endif
#if FLOATBENCH_HAVE_DRAGONBOX
BENCHMARK_CAPTURE(Shortest, dragonbox, static_cast<ShortestPeer>(peers::DragonboxShortest));
#endif
#if FLOATBENCH_HAVE_ABSL
// Not registered as Shortest, though the signature would allow it: six digits need not read back
// as the same REAL8, so its time doesn't compare with those.
BENCHMARK_CAPTURE(SixDigits, absl_StrCat, peers::AbslSixDigits);
#endif
BENCHMARK_CAPTURE(Real4Shortest, to_chars, static_cast<Real4ShortestPeer>(peers::ToCharsShortest));
#if FLOATBENCH_HAVE_FMT
BENCHMARK_CAPTURE(Real4Shortest, fmt, static_cast<Real4ShortestPeer>(peers::FmtShortest));
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
BENCHMARK_CAPTURE(Real4Shortest, double_conversion, static_cast<Real4ShortestPeer>(peers::DoubleConversionShortest));
#endif
#if FLOATBENCH_HAVE_DRAGONBOX
BENCHMARK_CAPTURE(Real4Shortest, dragonbox, static_cast<Real4ShortestPeer>(peers::DragonboxShortest));
#endif
BENCHMARK_CAPTURE(LongDoubleShortest, to_chars, static_cast<LongDoubleShortestPeer>(peers::ToCharsShortest));
#if FLOATBENCH_HAVE_FMT
BENCHMARK_CAPTURE(LongDoubleShortest, fmt, static_cast<LongDoubleShortestPeer>(peers::FmtShortest));
#endif
BENCHMARK_CAPTURE(ShortestSet, to_chars, static_cast<ShortestPeer>(peers::ToCharsShortest))->Arg(0)->Arg(1);
#if FLOATBENCH_HAVE_DRAGONBOX
BENCHMARK_CAPTURE(ShortestSet, dragonbox, static_cast<ShortestPeer>(peers::DragonboxShortest))->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(Real4ShortestSet, dragonbox, static_cast<Real4ShortestPeer>(peers::DragonboxShortest));
#endif
BENCHMARK_CAPTURE(Real4ShortestSet, to_chars, static_cast<Real4ShortestPeer>(peers::ToCharsShortest));
BENCHMARK_CAPTURE(LongDoubleShortestSet, to_chars, static_cast<LongDoubleShortestPeer>(peers::ToCharsShortest))
    ->Arg(0)->Arg(1);
// A single value of eight digits, so these rows say nothing of shorter or negative integers.
BENCHMARK_CAPTURE(Integer, snprintf_d, peers::SnprintfInteger);
BENCHMARK_CAPTURE(Integer, to_chars, peers::ToCharsInteger);

}  // namespace
