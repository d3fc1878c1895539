// The REAL8 and REAL4 inputs the conversion benchmarks share, as `floatbench compare` builds its
// sets: seeded, 1024 of each, cycled through by the timed loops.
#pragma once
#include <array>
#include <bit>
#include <cstdint>

#include "bench/real10_inputs.h"

namespace floatbench {

// Random sign and fraction bits; a binary exponent from `lowest` on, one of `count`.
inline std::array<double, BenchInputCount> RandomReal8(int lowest, int count) {
  std::array<double, BenchInputCount> values{};
  uint64_t state = 25;
  auto next = [&state] {  // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  };
  for (double& value : values) {
    const uint64_t field = static_cast<uint64_t>(1023 + lowest + static_cast<int>(next() % static_cast<uint64_t>(count)));
    value = std::bit_cast<double>((next() & 0x800FFFFFFFFFFFFFu) | field << 52);
  }
  return values;
}

// compare's random set (binary exponents -20 to 29) and magnitudes set (every normal REAL8).
inline const std::array<double, BenchInputCount> RandomReal8Inputs = RandomReal8(-20, 50);
inline const std::array<double, BenchInputCount> MagnitudeReal8Inputs = RandomReal8(-1022, 2046);

inline const std::array<float, BenchInputCount> RandomReal4Inputs = [] {
  std::array<float, BenchInputCount> values{};
  for (int i = 0; i < BenchInputCount; ++i) values[i] = static_cast<float>(RandomReal8Inputs[i]);
  return values;
}();

}  // namespace floatbench
