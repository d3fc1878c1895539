// The values the timed loops convert: the input set being measured, the same for every row,
// cycled through one call after another. compare fills them with its sets, the
// microbenchmarks with theirs.
#pragma once
#include <cstdint>

#include "common/real10.h"

namespace floatbench {

// A power of two, so that the index step of every timed operation wraps with a mask.
inline constexpr uint32_t InputCount = 1024;

// The values of the set being measured: REAL8, REAL10 (also as long double for the peers
// that take one), REAL4 and integers (each zero where the set has none); how many of them
// differ (the first `InputDistinct`, which the rest repeat); and the position of the next call
// in them.
extern double InputReal8[InputCount];
extern Real10 InputReal10[InputCount];
extern long double InputLongDouble[InputCount];
extern float InputReal4[InputCount];
extern int32_t InputInteger[InputCount];
extern uint32_t InputDistinct;
extern uint32_t InputIndex;

// Each timed operation begins with this: read the position, advance it, wrap. Every row pays
// it once per call.
inline uint32_t NextInput() {
  const uint32_t index = InputIndex;
  InputIndex = (index + 1) & (InputCount - 1);
  return index;
}

}  // namespace floatbench
