// Str$'s internals, for its own sources and its tests: the table of powers of ten and the
// decimal exponent estimate.
#pragma once
#include "common/real10.h"

namespace floatbench::detail {

// Entry 155 - p holds 10^p for p = -143..155, as the first call of Str builds them: starting at
// the REAL10 nearest to 10^-144, each entry is the one below it times 10 or, on a fixed
// schedule, times 10 + 2^-59, rounded down to 64 bits. All zero before that call.
inline constexpr int PowerTableSize = 299;
extern Real10 PowerTable[PowerTableSize];

// The decimal exponent estimate of a nonzero finite |v|, two ways that must agree:
// EstimateExponent is floor(RD(RD(log10(2) * log2|v|) + 8e-17)) by FYL2X; ExponentOf gives the
// same without the logarithm when |v| lies clearly inside a decade (decided with the exact
// 128-bit powers of ten, over the whole REAL10 range) and asks EstimateExponent otherwise. Both
// expect the working control word.
int EstimateExponent(const Real10& v);
int ExponentOf(const Real10& v);

}  // namespace floatbench::detail
