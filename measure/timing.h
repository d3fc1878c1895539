// Timing statistics over repeated measurements of one call.
#pragma once
#include <cstdint>

namespace floatbench {

// Sorts ascending in place: comb sort with the REAL4 shrink factor 1.2999999523... (0x3FA66666),
// gaps rounded to nearest even under the x87 default control word; equal elements are never
// exchanged.
void CombSort(int32_t* values, uint32_t count);

// The gap of CombSort's next pass: round(gap / shrink factor) - 1, at least 1.
uint32_t CombSortGap(uint32_t gap);

// The smallest samples, which RobustFigure leaves out: a measurement's own spread, not the call's.
inline constexpr uint32_t IgnoredSmallest = 10;

struct RobustTiming {
  int32_t figure;     // mean of the accepted samples, 0 when none is accepted
  uint32_t accepted;  // n: samples from index 10 on up to the first above the threshold
};

// Sorts the samples, takes b, the eleventh smallest, and the threshold T = b + b/4 + 1 (unsigned,
// modulo 2^32), and accepts the samples from index 10 on up to the first one above T (read as
// unsigned). The figure is their mean S / n, with S held in 64 bits.
RobustTiming RobustFigure(int32_t* samples, uint32_t count);

// The report marks a figure "*" when it rests on few samples: 1 <= n < 390.
inline bool RestsOnFewSamples(const RobustTiming& timing) {
  return timing.accepted >= 1 && timing.accepted < 390;
}

// The median of the samples from index 10 on (the lower one of an even count), of samples that
// RobustFigure has sorted; 0 when there are no more than ten.
int32_t MedianPastTheSmallest(const int32_t* sorted, uint32_t count);

}  // namespace floatbench
