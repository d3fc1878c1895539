// The REAL10 inputs the conversion benchmarks share, so that every routine and peer times the
// same values: seeded, 1024 of each set, cycled through by the timed loops.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>

#include "common/real10.h"

namespace floatbench {

inline constexpr int BenchInputCount = 1024;  // a power of two: the loops index with a mask

// Random sign and 64 random significand bits; binary exponents from -20 to 29, the range of
// `floatbench compare`'s random set, or from -460 to 459 (about 1e-139 to 1e138: everywhere Str
// scales in one step at every digit count).
inline std::array<Real10, BenchInputCount> RandomReal10(int lowestBinade, int binades) {
  std::array<Real10, BenchInputCount> values{};
  uint64_t state = 15;
  auto next = [&state] {  // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  };
  for (Real10& value : values) {
    const uint64_t bits = next();
    const int binade = lowestBinade + static_cast<int>(next() % static_cast<uint64_t>(binades));
    value = MakeReal10((bits & 1) != 0, Real10Bias + binade, bits | Real10IntegerBit);
  }
  return values;
}

inline const std::array<Real10, BenchInputCount> RandomInputs = RandomReal10(-20, 50);
inline const std::array<Real10, BenchInputCount> WideInputs = RandomReal10(-460, 920);

inline long double LongDoubleOf(const Real10& value) {
  long double extended = 0;
  std::memcpy(&extended, &value, sizeof value);
  return extended;
}

}  // namespace floatbench
