// The shortest-text judge: whether a text is the shortest correctly rounded decimal of a value,
// decided exactly, and which of the three conditions it breaks when it is not.
#pragma once
#include <cstdint>

#include "common/real10.h"

namespace floatbench {

enum class ShortestVerdict : uint8_t {
  Right,        // reads back, fewest digits, the closest of those (ties to even)
  NotReadBack,  // rounds to another value (another sign included)
  NotShortest,  // reads back, but fewer significant digits would too
  NotClosest,   // reads back with the fewest digits, but another text of as many lies closer
  Unreadable,   // not a decimal text the judge reads
};

// The verdict on `text` for a finite value. The text is read as ReadDecimalText reads it (either
// separator), with at most 34 significant digits; trailing zeros are not counted, so "1.50e+00"
// has two. Reading back is rounding to the
// nearest value of the type, ties to even, as strtod, strtof and strtold do; a zero reads back
// only as a zero of the same sign. A REAL10's shortest text can need 21 digits (a power of two
// whose lower neighbour is closer than its upper one).
ShortestVerdict JudgeShortest(float value, const char* text);
ShortestVerdict JudgeShortest(double value, const char* text);
ShortestVerdict JudgeShortest(const Real10& value, const char* text);

// A verdict as the worst-case record counts it: 0 when right, else NotReadBack, NotShortest,
// NotClosest or Unreadable (judge/digits.h).
uint64_t ShortestSteps(ShortestVerdict verdict);

// The right text a wrong one is shown beside: the value's correctly rounded text of the fewest
// significant digits that reads back, as ReferenceText writes it ("d.ddde+XX"). `reference`
// takes 40 bytes.
void ShortestReference(float value, char* reference);
void ShortestReference(double value, char* reference);
void ShortestReference(const Real10& value, char* reference);

}  // namespace floatbench
