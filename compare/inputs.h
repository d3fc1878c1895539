// The input sets of `floatbench compare`: each a fixed array of values, the same for every row,
// that the measured loops cycle through.
#pragma once
#include <cstdint>

#include "common/real10.h"

namespace floatbench::compare {

// A power of two, so that the index step of every timed operation wraps with a mask.
inline constexpr uint32_t InputCount = 1024;

enum InputSet : uint8_t { PiInputs, RandomInputs, DecimalInputs, InputSetCount };

struct InputSetInfo {
  const char* name;         // what --inputs takes
  const char* description;  // one line for the table and the JSON file
};

extern const InputSetInfo InputSets[InputSetCount];

// The values of the set being measured: REAL8, the same values as REAL10, and integers; and
// the position of the next call in them.
extern double InputReal8[InputCount];
extern Real10 InputReal10[InputCount];
extern int32_t InputInteger[InputCount];
extern uint32_t InputIndex;

// Fills the arrays with the set (seeded: the same on every run and machine) and sets the
// position to the first value.
void LoadInputSet(InputSet set);

}  // namespace floatbench::compare
