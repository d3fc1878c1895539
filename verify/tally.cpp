// Judging the texts of `floatbench verify` and counting the judgements.
#include "verify/tally.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "strexact/strexact.h"
#include "judge/digits.h"
#include "judge/reference.h"
#include "judge/shortest.h"

namespace floatbench::verify {

namespace {

// Whether the C library, reading the text in the operand's own type (strtold for a REAL10,
// strtod for a REAL8, strtof for a REAL4; a comma read as the point), gives back the operand
// exactly.
bool RoundTrips(const Row& row, const VerifyInput& input, const char* text) {
  // The loop has no bound of its own, so the text must end within TextSize bytes. The copy is
  // needed because the comma is replaced and the caller's text is const.
  char copy[TextSize];
  std::size_t length = 0;
  for (; text[length] != '\0'; ++length) copy[length] = text[length] == ',' ? '.' : text[length];
  copy[length] = '\0';
  char* end = nullptr;
  bool same;
  const ValueType operand = OperandOf(row);
  if (operand == ValueType::Real10) {
    const long double read = std::strtold(copy, &end);
    // Only the operand's own bytes are compared, since a long double may carry padding after them.
    // Comparing bytes also tells -0 from 0, which == would not.
    same = std::memcmp(&read, &input.real10, sizeof input.real10) == 0;
  } else if (operand == ValueType::Real4) {
    const float read = std::strtof(copy, &end);
    same = std::memcmp(&read, &input.real4, sizeof read) == 0;
  } else {
    const double read = std::strtod(copy, &end);
    same = std::memcmp(&read, &input.real8, sizeof read) == 0;
  }
  // The whole text must have been read, and something of it: an empty text reads as 0 and would
  // otherwise match an operand of 0.
  return same && end != copy && *end == '\0';
}

template <typename Value>
void JudgeShortestText(const Row& row, const VerifyInput& input, const Value& value, uint64_t index,
                       const char* text, Tally& tally) {
  char reference[40] = "";
  const uint64_t steps = ShortestSteps(JudgeShortest(value, text));
  // The reference is worked out only for a text that misses; for a correct one it stays empty.
  if (steps != 0) ShortestReference(value, reference);
  // CountText's result tells whether to store the input's bits beside the worst case it has just
  // recorded.
  if (CountText(tally, steps, index, text, reference)) WriteBits(OperandOf(row), input, tally.worstInput);
  if (steps == NotReadBack || steps == Unreadable) ++tally.notReadBack;
  if (RoundTrips(row, input, text)) ++tally.roundTrips;
}

}  // namespace

void Judge(const Row& row, const VerifyInput& input, uint64_t index, Tally& tally) {
  char text[TextSize];
  // The fallback counter keeps running over all conversions, so this row's share is the difference
  // across the one call.
  const uint64_t fallbacksBefore = ExactFallbackCount;
  Convert(row, input, text);
  tally.fallbacks += ExactFallbackCount - fallbacksBefore;
  JudgeText(row, input, index, text, tally);
}

void JudgeText(const Row& row, const VerifyInput& input, uint64_t index, const char* text, Tally& tally) {
  if (IsStrShortest(row.kind)) {
    switch (OperandOf(row)) {
      case ValueType::Real10: return JudgeShortestText(row, input, input.real10, index, text, tally);
      case ValueType::Real4: return JudgeShortestText(row, input, input.real4, index, text, tally);
      default: return JudgeShortestText(row, input, input.real8, index, text, tally);
    }
  }
  char reference[40];
  DecimalText decimal;
  // A text may show more digits than the row asks for, so the reference is made at the count
  // CompareCount picks, 30 at most. An unreadable text is judged at the row's own count.
  int count = row.digits;
  if (ReadDecimalText(text, &decimal)) count = CompareCount(decimal, row.digits);
  if (count > 30) count = 30;
  switch (OperandOf(row)) {
    case ValueType::Real10: ReferenceText(input.real10, count, reference); break;
    case ValueType::Real8: ReferenceText(input.real8, count, reference); break;
    case ValueType::Real4: ReferenceText(input.real4, count, reference); break;
    default: break;  // no row of this command takes the others
  }
  if (CountText(tally, StepsApart(text, reference), index, text, reference))
    WriteBits(OperandOf(row), input, tally.worstInput);
  // This measures the text against the reference, the next line against the operand itself: seven
  // correct digits can read back well and still not restore a REAL8.
  if (!ReadsBack(text, reference)) ++tally.notReadBack;
  if (RoundTrips(row, input, text)) ++tally.roundTrips;
}

}  // namespace floatbench::verify
