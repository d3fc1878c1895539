// Reading number texts and counting the steps between two of them.
#include "judge/digits.h"

#include "common/int128.h"

namespace floatbench {

using detail::Int128;

namespace {

constexpr int GridDigitsMax = 30;  // 10^30 times an exponent of four digits fits in 128 bits

Int128 PowerOfTen(int n) {
  Int128 power = 1;
  while (n-- > 0) power *= 10;
  return power;
}

// The text's first `count` significant digits as an integer, missing ones as zeros.
Int128 Significand(const DecimalText& decimal, int count) {
  Int128 value = 0;
  for (int i = 0; i < count; ++i) value = value * 10 + (i < decimal.written ? decimal.digits[i] - '0' : 0);
  return value;
}

// Position on the grid of count-digit decimals: each power of ten holds 9 * 10^(count - 1) of
// them, so that the last one below 10^k and 10^k itself are neighbours.
Int128 GridIndex(const DecimalText& decimal, int count) {
  const Int128 lowest = PowerOfTen(count - 1);
  return Int128(decimal.exponent) * 9 * lowest + (Significand(decimal, count) - lowest);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ReadDecimalText(const char* text, DecimalText* decimal) {
  DecimalText read{};
  const char* p = text;
  if (*p == '-') {
    read.negative = true;
    ++p;
  }
  int digitsSeen = 0, digitsBeforeSeparator = -1, firstNonZero = -1;
  for (;; ++p) {
    if (IsDigit(*p)) {
      if (firstNonZero < 0 && *p != '0') firstNonZero = digitsSeen;
      if (firstNonZero >= 0) {
        if (read.written == int(sizeof read.digits)) return false;
        read.digits[read.written++] = *p;
        if (*p != '0') read.significant = read.written;
      }
      ++digitsSeen;
    } else if ((*p == '.' || *p == ',') && digitsBeforeSeparator < 0) {
      digitsBeforeSeparator = digitsSeen;
    } else {
      break;
    }
  }
  if (digitsSeen == 0) return false;
  if (digitsBeforeSeparator < 0) digitsBeforeSeparator = digitsSeen;
  int exponent = 0;
  if (*p == 'e' || *p == 'E') {
    ++p;
    const bool negativeExponent = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int exponentDigits = 0;
    for (; IsDigit(*p); ++p, ++exponentDigits) exponent = exponent * 10 + (*p - '0');
    if (exponentDigits == 0 || exponentDigits > 4) return false;
    if (negativeExponent) exponent = -exponent;
  }
  if (*p != '\0') return false;
  read.exponent = firstNonZero < 0 ? 0 : digitsBeforeSeparator - 1 - firstNonZero + exponent;
  *decimal = read;
  return true;
}

int CompareCount(const DecimalText& text, int digits) {
  return text.significant > digits ? text.significant : digits;
}

uint64_t StepsApart(const char* text, const char* reference) {
  DecimalText got, want;
  if (!ReadDecimalText(text, &got) || !ReadDecimalText(reference, &want)) return Unreadable;
  const int count = want.written;
  if (count == 0 || count > GridDigitsMax) return Unreadable;
  if (got.written == 0 || got.negative != want.negative || got.significant > count) return FarOff;
  Int128 steps = GridIndex(got, count) - GridIndex(want, count);
  if (steps < 0) steps = -steps;
  return steps >= Int128(FarOff) ? FarOff : uint64_t(steps);
}

}  // namespace floatbench
