// Judging the texts of `floatbench compare`'s rows against the exact references.
#include "compare/accuracy.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>

#include "compare/inputs.h"
#include "strexact/strexact.h"
#include "judge/digits.h"
#include "judge/reference.h"
#include "judge/shortest.h"

namespace floatbench::compare {

namespace {

// The most significant digits the judge's reference writes.
constexpr int ReferenceDigitsMax = 30;

// All the integer's digits, as the references write them ("1.2345678e+07").
void IntegerText(int32_t value, char* reference) {
  int count = 1;
  for (int64_t magnitude = value < 0 ? -int64_t{value} : value; magnitude >= 10; magnitude /= 10) ++count;
  ReferenceText(static_cast<double>(value), count, reference);
}

bool IsZero(const Row& row, uint32_t index) {
  switch (row.operand) {
    case ValueType::Real8: return InputReal8[index] == 0;
    case ValueType::Real10:
      return BiasedExponent(InputReal10[index]) == 0 && InputReal10[index].significand == 0;
    case ValueType::Real4: return InputReal4[index] == 0;
    case ValueType::Int32: return InputInteger[index] == 0;
    default: break;  // no row of this command takes the others
  }
  return false;
}

// The shortest judge's verdict on the text, and the right text into `reference`: a right text is
// the correctly rounded one of its own count; only for a wrong one is the count searched for
// (which costs a REAL10 some twenty exact judgements).
template <typename Value>
ShortestVerdict JudgedShortest(const Value& value, const char* text, char* reference) {
  const ShortestVerdict verdict = JudgeShortest(value, text);
  DecimalText decimal;
  if (verdict == ShortestVerdict::Right && ReadDecimalText(text, &decimal) && decimal.significant > 0)
    ReferenceText(value, decimal.significant, reference);
  else
    ShortestReference(value, reference);
  return verdict;
}

ShortestVerdict JudgedShortest(const Row& row, uint32_t index, const char* text, char* reference) {
  if (row.operand == ValueType::Real10) return JudgedShortest(InputReal10[index], text, reference);
  if (row.operand == ValueType::Real4) return JudgedShortest(InputReal4[index], text, reference);
  return JudgedShortest(InputReal8[index], text, reference);
}

}  // namespace

void ValueText(ValueType operand, uint32_t index, char (&text)[WorstInputSize]) {
  switch (operand) {
    case ValueType::Real8:
      std::snprintf(text, sizeof text, "0x%016llX",
                    static_cast<unsigned long long>(std::bit_cast<uint64_t>(InputReal8[index])));
      return;
    case ValueType::Real10:
      std::snprintf(text, sizeof text, "0x%04X%016llX", unsigned{InputReal10[index].signExponent},
                    static_cast<unsigned long long>(InputReal10[index].significand));
      return;
    case ValueType::Real4:
      std::snprintf(text, sizeof text, "0x%08X", unsigned{std::bit_cast<uint32_t>(InputReal4[index])});
      return;
    case ValueType::Int32:
      std::snprintf(text, sizeof text, "%d", InputInteger[index]);
      return;
    default: break;  // no row of this command takes the others
  }
}

void RightText(const Row& row, uint32_t index, const char* text, char* reference) {
  const int digits = row.digits;
  if (row.writes == FLOATBENCH_INTEGER) return IntegerText(InputInteger[index], reference);
  if (row.writes == FLOATBENCH_SHORTEST) {
    JudgedShortest(row, index, text, reference);
    return;
  }
  int count = digits;
  DecimalText decimal;
  if (ReadDecimalText(text, &decimal)) count = CompareCount(decimal, digits);
  if (count > ReferenceDigitsMax) count = ReferenceDigitsMax;
  if (row.operand == ValueType::Real10) ReferenceText(InputReal10[index], count, reference);
  else if (row.operand == ValueType::Real4) ReferenceText(InputReal4[index], count, reference);
  else ReferenceText(InputReal8[index], count, reference);
}

uint64_t JudgeText(const Row& row, uint32_t index, const char* text, char* reference) {
  // A shortest text is judged once, for its steps and its reference alike.
  if (row.writes == FLOATBENCH_SHORTEST) {
    const ShortestVerdict verdict = JudgedShortest(row, index, text, reference);
    if (!IsZero(row, index)) return ShortestSteps(verdict);
  } else {
    RightText(row, index, text, reference);
    if (!IsZero(row, index)) return StepsApart(text, reference);
  }
  DecimalText decimal;
  if (!ReadDecimalText(text, &decimal)) return Unreadable;
  return decimal.written == 0 ? 0 : FarOff;
}

Accuracy CheckRow(const Row& row) {
  Accuracy accuracy{};
  for (uint32_t i = 0; i < InputDistinct; ++i) {
    ClearTexts();
    const uint64_t fallbacksBefore = ExactFallbackCount;
    const char* text = row.text(row, i);
    accuracy.fallbacks += static_cast<uint32_t>(ExactFallbackCount - fallbacksBefore);
    char reference[sizeof accuracy.worstReference];
    if (CountText(accuracy, JudgeText(row, i, text, reference), i, text, reference))
      ValueText(row.operand, i, accuracy.worstInput);
    DecimalText decimal;
    if (ReadDecimalText(text, &decimal) && decimal.significant > accuracy.digitsWritten)
      accuracy.digitsWritten = decimal.significant;
    if (i == 0) std::strncpy(accuracy.firstText, text, sizeof accuracy.firstText - 1);
  }
  return accuracy;
}

}  // namespace floatbench::compare
