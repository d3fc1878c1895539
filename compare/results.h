// The figures of a `floatbench compare` run, and their order in its tables and files.
#pragma once
#include <cstdint>

#include "compare/inputs.h"
#include "compare/rows.h"

namespace floatbench::compare {

inline constexpr uint32_t SampleCount = 1000;

struct Figures {
  int32_t cycles;     // the robust figure
  int32_t median;     // the 500th smallest sample
  int32_t minimum;
  uint32_t accepted;  // samples that make up the robust figure
};

extern Figures Results[InputSetCount][RowsMax];  // by set and row
extern Figures IndexStep[InputSetCount];
extern bool Measured[InputSetCount];
extern double TscGigahertz;

// The rows of a group, fastest first by the robust figure on the set (ties in table order),
// into order; returns how many.
uint32_t SortedGroup(InputSet set, Group group, uint32_t* order);

// The row's figure over the group's reference row on the set; false when the reference figure
// is not positive.
bool Ratio(InputSet set, Group group, uint32_t row, double* ratio);

double Nanoseconds(int32_t cycles);

}  // namespace floatbench::compare
