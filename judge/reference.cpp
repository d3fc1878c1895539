// The exact references and the read-back check: the C library's conversions of long double.
// They run between the routines' calls, under the default control word those leave behind.
#include "judge/reference.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/int128.h"
#include "judge/digits.h"

namespace floatbench {

using detail::Int128;

namespace {

long double FromReal10(const Real10& value) {
  long double extended = 0;
  std::memcpy(&extended, &value, sizeof value);
  return extended;
}

// strtold of the whole text; false when it takes less (or nothing).
bool ReadExtended(const char* text, long double* value) {
  char* end = nullptr;
  *value = std::strtold(text, &end);
  return end != text && *end == '\0';
}

// "[-]<significand>e<exponent>" for an integer significand of up to 31 digits.
void WriteScaled(bool negative, Int128 significand, int exponent, char* text) {
  char digits[40];
  int n = 0;
  do {
    digits[n++] = char('0' + int(significand % 10));
    significand /= 10;
  } while (significand != 0);
  if (negative) *text++ = '-';
  while (n > 0) *text++ = digits[--n];
  std::snprintf(text, 12, "e%d", exponent);
}

}  // namespace

void ReferenceText(const Real10& value, int count, char* text) {
  std::snprintf(text, 40, "%.*Le", count - 1, FromReal10(value));
}

void ReferenceText(double value, int count, char* text) {
  const auto written = std::to_chars(text, text + 39, value, std::chars_format::scientific, count - 1);
  *written.ptr = '\0';
}

void ReferenceText(float value, int count, char* text) {
  const auto written = std::to_chars(text, text + 39, value, std::chars_format::scientific, count - 1);
  *written.ptr = '\0';
}

Real10 Real10FromText(const char* text) {
  const long double extended = std::strtold(text, nullptr);
  Real10 value;
  std::memcpy(&value, &extended, sizeof value);
  return value;
}

bool ReadsBack(const char* text, const char* reference) {
  char copy[64];
  std::size_t length = 0;
  for (; text[length] != '\0'; ++length) {
    if (length + 1 == sizeof copy) return false;
    copy[length] = text[length] == ',' ? '.' : text[length];
  }
  copy[length] = '\0';
  long double got, want;
  if (!ReadExtended(copy, &got) || !ReadExtended(reference, &want)) return false;
  if (got == want) return true;
  DecimalText decimal;
  if (!ReadDecimalText(reference, &decimal) || decimal.written == 0 || decimal.written > 30) return false;
  Int128 significand = 0, lowest = 1;
  for (int i = 0; i < decimal.written; ++i) significand = significand * 10 + (decimal.digits[i] - '0');
  for (int i = 1; i < decimal.written; ++i) lowest *= 10;
  const int scale = decimal.exponent - decimal.written + 1;
  char below[48], above[48];
  // Below the lowest significand of a power of ten lies the highest one of the power before.
  if (significand == lowest) WriteScaled(decimal.negative, lowest * 10 - 1, scale - 1, below);
  else WriteScaled(decimal.negative, significand - 1, scale, below);
  WriteScaled(decimal.negative, significand + 1, scale, above);
  long double low, high;
  ReadExtended(below, &low);
  ReadExtended(above, &high);
  if (decimal.negative) std::swap(low, high);
  return low <= got && got <= high;
}

}  // namespace floatbench
