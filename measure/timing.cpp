/*
 * Reduces repeated cycle counts to one figure. RobustFigure sorts the caller's array in place,
 * skips the smallest samples and averages those up to a threshold. MedianPastTheSmallest relies on
 * that order, so it must run afterwards.
 */
#include "measure/timing.h"

#include <bit>

namespace floatbench {

namespace {

constexpr float ShrinkFactor = std::bit_cast<float>(0x3FA66666u);  // the REAL4 nearest to 1.3

}  // namespace

// Extended precision under the caller's control word, which is the default one here: the
// measurement block re-initialises the x87 unit after every measurement.
uint32_t CombSortGap(uint32_t gap) {
  int32_t shrunk;
  asm("fildl %[gap]\n\t"
      "fdivs %[factor]\n\t"
      "fistpl %[shrunk]"
      : [shrunk] "=m"(shrunk)
      : [gap] "m"(gap), [factor] "m"(ShrinkFactor));
  // A gap of 10 gives 7.69, rounded to 8, less 1 is 7; a gap of 1 would give 0 and compare
  // elements with themselves, so it stays 1.
  return shrunk - 1 == 0 ? 1 : static_cast<uint32_t>(shrunk - 1);
}

void CombSort(int32_t* values, uint32_t count) {
  if (count < 2) return;
  uint32_t gap = count;
  const uint32_t last = count - 1;
  uint32_t swaps;
  // Only a pass at gap 1 without swaps ends the loop, since that proves all neighbours ordered.
  do {
    gap = CombSortGap(gap);
    swaps = 0;
    for (uint32_t i = 0; i + gap <= last; ++i) {
      if (values[i] > values[i + gap]) {
        const int32_t held = values[i];
        values[i] = values[i + gap];
        values[i + gap] = held;
        ++swaps;
      }
    }
  } while (swaps > 0 || gap > 1);
}

RobustTiming RobustFigure(int32_t* samples, uint32_t count) {
  CombSort(samples, count);
  if (count <= IgnoredSmallest) return {0, 0};
  const uint32_t base = static_cast<uint32_t>(samples[IgnoredSmallest]);
  // For a base of 100 this is 126.
  const uint32_t threshold = base + (base >> 2) + 1;
  uint64_t sum = 0;
  uint32_t accepted = 0;
  for (uint32_t i = IgnoredSmallest; i < count; ++i) {
    const uint32_t sample = static_cast<uint32_t>(samples[i]);
    if (sample > threshold) break;
    sum += sample;
    ++accepted;
  }
  // Happens when the threshold wraps below the base, as with a base of -5 read as unsigned.
  if (accepted == 0) return {0, 0};
  return {static_cast<int32_t>(static_cast<uint32_t>(sum / accepted)), accepted};
}

int32_t MedianPastTheSmallest(const int32_t* sorted, uint32_t count) {
  if (count <= IgnoredSmallest) return 0;
  // With 14 samples, indices 10 to 13 remain and 11 is taken.
  return sorted[IgnoredSmallest + (count - IgnoredSmallest - 1) / 2];
}

}  // namespace floatbench
