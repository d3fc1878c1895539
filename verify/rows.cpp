// The rows of `floatbench verify`: their ranges, their selection, their calls of the routines.
#include "verify/rows.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "converters/converters.h"
#include "r8tostr/r8tostr.h"
#include "strfmt/strfmt.h"

namespace floatbench::verify {

namespace {

constexpr const char* RoutineNames[] = {"all",     "str",        "str-real10", "str-beyond",
                                        "str-real8", "r8tostr", "floattostr", "printf"};

// The exponents of the normal REAL10 values, and of the normal REAL8 values.
constexpr ExponentSpan Real10Normals{-16382, 16383}, Real8Normals{-1022, 1023};

constexpr double Log2Of10 = 3.32192809488736235;

void CopyText(const char* from, char* to) {
  std::size_t i = 0;
  for (; i + 1 < TextSize && from[i] != '\0'; ++i) to[i] = from[i];
  to[i] = '\0';
}

}  // namespace

bool Selects(const char* name, const Row& row) {
  return strcasecmp(name, "all") == 0 || strcasecmp(name, row.name) == 0 ||
         (strcasecmp(name, "str") == 0 && (row.kind == RowKind::StrReal10 || row.kind == RowKind::StrReal8));
}

bool RoutineNamed(const char* name) {
  for (const char* known : RoutineNames)
    if (strcasecmp(known, name) == 0) return true;
  return false;
}

// Str$ scales by one entry of its table, 10^-143 to 10^155, chosen by the decimal exponent:
// with d digits, 10^(d-156) <= |v| < 10^(d+143). The table rows draw the whole binary octaves
// inside that (no octave edge lies near a power of ten, where the exponent estimate could step
// outside), the beyond rows every other REAL10, which Str$ scales in several steps. The other
// routines take every finite value, subnormals included.
InputRange RangeOf(const Row& row) {
  if (row.kind == RowKind::StrReal10 || row.kind == RowKind::StrReal8) {
    const ExponentSpan table{int(std::ceil((row.digits - 156) * Log2Of10)),
                             int(std::floor((row.digits + 143) * Log2Of10)) - 1};
    if (row.values == Values::Beyond)
      return {true, row.digits, {{Real10Normals.low, table.low - 1}, {table.high + 1, Real10Normals.high}}, 2,
              true, true, row.digits == 19};
    return {row.kind == RowKind::StrReal10, row.digits, {table, {}}, 1, false, false, row.digits == 19};
  }
  return {false, row.digits, {Real8Normals, {}}, 1, true, false, false};
}

void Convert(const Row& row, const VerifyInput& input, char* text) {
  char buffer[32 + TextSlack] = {};
  switch (row.kind) {
    case RowKind::StrReal10:
    case RowKind::StrReal8:
      std::memset(ResultBuf, 0, TextSize);
      CopyText(row.kind == RowKind::StrReal10 ? StrOf(input.real10, row.format) : StrOf(input.real8, row.format),
               text);
      return;
    case RowKind::R8ToStr:
      R8ToStr(input.real8, buffer);
      return CopyText(buffer, text);
    case RowKind::FloatToStr:
      FloatToStr(input.real8, buffer);
      return CopyText(buffer, text);
    case RowKind::Printf:
      std::snprintf(text, TextSize, "%.16e", input.real8);
      return;
  }
}

}  // namespace floatbench::verify
