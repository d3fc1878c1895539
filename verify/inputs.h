// The seeded input mix of every row.
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/real10.h"
#include "values/value_type.h"

namespace floatbench::verify {

// A row's operand is a REAL10, a REAL8 or a REAL4 (its ValueType).

// Binary exponents of normal values, both ends included: 2^low <= |v| < 2^(high + 1).
struct ExponentSpan {
  int low;
  int high;
};

// Which values a row draws: normal values whose binary exponent lies in one of its spans, and
// the subnormals of the operand's type where `subnormals` is set. `beyond` marks a range
// outside Str$'s table (two spans, below and above it), where the short decimals are scaled
// into the range and no whole number of up to 64 bits lies. `belowTwoTo63` keeps the first
// nineteen digits below 9223372036854775000.
struct InputRange {
  ValueType operand;
  int digits;   // the routine's digit count: where halfway points lie
  ExponentSpan spans[2];
  int spanCount;
  bool subnormals;
  bool beyond;
  bool belowTwoTo63;
};

struct VerifyInput {
  Real10 real10;  // the operand of a REAL10 row
  double real8;   // the operand of a REAL8 row
  float real4;    // the operand of a REAL4 row
};

// The input's operand of that type (REAL10, REAL8 or REAL4), as a routine takes it.
inline const void* OperandAddress(ValueType type, const VerifyInput& input) {
  if (type == ValueType::Real10) return &input.real10;
  if (type == ValueType::Real4) return &input.real4;
  return &input.real8;
}

// The mix, by input index modulo 20: 8 uniform bit patterns (exponent uniform over the
// range's octaves, significand uniform), 3 short decimals (1 to 6 digits, up to 8 after the
// point, "0.3", "123.456"; beyond the table, the same digits at a power of ten of the range),
// 3 values within 4 units in the last place of a halfway point of the last digit, 2 values
// within 4096 units in the last place of a power of ten, 2 whole numbers (bit length 1 to 53,
// or to 64 for REAL10 and 24 for REAL4; uniform bit patterns beyond the table), 2 subnormals (uniform bit
// patterns where the row takes none). Signs are random. A draw outside the range is drawn
// again.
inline constexpr int MixSlots = 20;
// The input with this index of the row with this salt: the same for every partition of the
// work, since it depends only on seed, salt and index.
VerifyInput DrawInput(const InputRange& range, uint64_t seed, uint32_t salt, uint64_t index);
// Whether the operand of the row lies within its range.
bool InRange(const InputRange& range, const VerifyInput& input);

// The operand's bits as floatbench convert takes them, into text (BitsTextSize bytes): REAL10
// "0x", sign and exponent, significand; REAL8 "0x" and 16 hex digits; REAL4 "0x" and 8.
inline constexpr std::size_t BitsTextSize = 24;
void WriteBits(ValueType operand, const VerifyInput& input, char* text);

}  // namespace floatbench::verify
