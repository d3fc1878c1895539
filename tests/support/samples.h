// Samples of a measurement made to order, for the tests of the timing statistics and of the
// report's figure.
#pragma once
#include <cstdint>
#include <vector>

// Ten small outliers, then `accepted` samples of 100 (so T = 126), then samples far above.
inline std::vector<int32_t> SamplesAccepting(uint32_t accepted) {
  std::vector<int32_t> samples(1000, 5000);
  for (int i = 0; i < 10; ++i) samples[i] = -2000000000 + i;
  for (uint32_t i = 0; i < accepted; ++i) samples[10 + i] = 100;
  return samples;
}
