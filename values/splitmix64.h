// SplitMix64: a fast 64-bit generator whose every output is a fixed function of its state, so a
// seed gives the same numbers on every run and every machine.
#pragma once
#include <cstdint>

namespace floatbench {

// The output of the generator in state `state`: the state advanced by the golden-ratio step,
// then mixed. A function of its argument alone, so it also serves as a hash of a 64-bit word.
constexpr uint64_t SplitMix64(uint64_t state) {
  uint64_t z = state + 0x9E3779B97F4A7C15u;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// The generator as a stream: each Next() is SplitMix64 of the state, which then steps on.
struct SplitMix64Stream {
  uint64_t state;
  constexpr uint64_t Next() {
    const uint64_t output = SplitMix64(state);
    state += 0x9E3779B97F4A7C15u;
    return output;
  }
};

}  // namespace floatbench
