// The rows of `floatbench verify`: their ranges, their selection, their calls of the routines.
#include "verify/rows.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "verify/plugin_rows.h"

namespace floatbench::verify {

namespace {

// The exponents of the normal values of each operand.
constexpr ExponentSpan Real10Normals{-16382, 16383}, Real8Normals{-1022, 1023}, Real4Normals{-126, 127};

constexpr double Log2Of10 = 3.32192809488736235;

constexpr const char PluginPrefix[] = "plugin:";
constexpr std::size_t PluginPrefixLength = sizeof PluginPrefix - 1;

void CopyText(const char* from, char* to) {
  std::size_t i = 0;
  for (; i + 1 < TextSize && from[i] != '\0'; ++i) to[i] = from[i];
  to[i] = '\0';
}

}  // namespace

const Routine& RoutineOf(RowKind kind) {
  switch (kind) {
    case RowKind::StrReal10:
    case RowKind::StrReal8: return floatbench::RoutineOf(RoutineId::Str);
    case RowKind::StrExactReal10:
    case RowKind::StrExactReal8:
    case RowKind::StrExactReal4: return floatbench::RoutineOf(RoutineId::StrExact);
    case RowKind::StrShortestReal10:
    case RowKind::StrShortestReal8:
    case RowKind::StrShortestReal4: return floatbench::RoutineOf(RoutineId::StrShortest);
    case RowKind::R8ToStr: return floatbench::RoutineOf(RoutineId::R8ToStr);
    case RowKind::FloatToStr: return floatbench::RoutineOf(RoutineId::FloatToStr);
    case RowKind::Printf:
    case RowKind::Plugin: break;
  }
  return floatbench::RoutineOf(RoutineId::Printf);
}

const char* const RoutineNames[] = {
    "all",      "str",      "str-real10",      "str-beyond",     "str-real8",     "strexact",
    "strexact-real10", "strexact-real8", "strexact-real4", "strshortest", "strshortest-real10",
    "strshortest-real8", "strshortest-real4", "r8tostr", "floattostr", "printf"};
const int RoutineNameCount = int(sizeof RoutineNames / sizeof RoutineNames[0]);

bool Selects(const char* name, const Row& row) {
  if (strcasecmp(name, "all") == 0) return true;
  if (row.kind == RowKind::Plugin)
    return strcasecmp(name, "plugin") == 0 || (strncasecmp(name, PluginPrefix, PluginPrefixLength) == 0 &&
                                                 std::strcmp(name + PluginPrefixLength, row.name) == 0);
  // A row's own name (str-real10), or its routine's (str: every Str$ row).
  return strcasecmp(name, row.name) == 0 || strcasecmp(name, RoutineOf(row.kind).name) == 0;
}

bool NamesPluginRows(const char* name) {
  return strcasecmp(name, "plugin") == 0 ||
         (strncasecmp(name, PluginPrefix, PluginPrefixLength) == 0 && name[PluginPrefixLength] != '\0');
}

bool RoutineNamed(const char* name) {
  for (int n = 0; n < RoutineNameCount; ++n)
    if (strcasecmp(RoutineNames[n], name) == 0) return true;
  return NamesPluginRows(name);
}

// Str$ scales by one entry of its table, 10^-143 to 10^155, chosen by the decimal exponent:
// with d digits, 10^(d-156) <= |v| < 10^(d+143). The table rows draw the whole binary octaves
// inside that (no octave edge lies near a power of ten, where the exponent estimate could step
// outside), the beyond rows every other REAL10, which Str$ scales in several steps. The other
// routines, StrExact and the plugins' converters among them, take every finite value of their
// operand, subnormals included.
InputRange RangeOf(const Row& row) {
  const ValueType operand = OperandOf(row);
  if (IsStr(row.kind)) {
    const ExponentSpan table{int(std::ceil((row.digits - 156) * Log2Of10)),
                             int(std::floor((row.digits + 143) * Log2Of10)) - 1};
    if (row.values == Values::Beyond)
      return {ValueType::Real10, row.digits, {{Real10Normals.low, table.low - 1}, {table.high + 1, Real10Normals.high}},
              2, true, true, row.digits == 19};
    return {operand, row.digits, {table, {}}, 1, false, false, row.digits == 19};
  }
  const ExponentSpan normals = operand == ValueType::Real10  ? Real10Normals
                               : operand == ValueType::Real8 ? Real8Normals
                                                           : Real4Normals;
  // A shortest text's halfway points lie at the longest count its operand needs (bar REAL10's
  // rare 21 digits).
  const int digits = !IsStrShortest(row.kind)          ? row.digits
                     : operand == ValueType::Real10 ? 20
                     : operand == ValueType::Real8  ? 17
                                                    : 9;
  return {operand, digits, {normals, {}}, 1, true, false, false};
}

void UseListedCounts(uint32_t counts, RunPlan& plan) {
  const BuiltInRowSet made = MakeBuiltInRows(counts, true);
  for (int r = 0; r < made.count; ++r) plan.rows[r] = made.rows[r];
  plan.counts = counts;
  plan.countsListed = true;
  plan.builtInRowCount = plan.rowCount = made.count;
}

void Convert(const Row& row, const VerifyInput& input, char* text) {
  if (row.kind == RowKind::Plugin) return ConvertWithPlugin(row, input, text);
  ClearRoutineTexts(TextSize);
  const ValueType type = OperandOf(row);
  CopyText(RoutineOf(row.kind).text(type, OperandAddress(type, input), row.format), text);
}

}  // namespace floatbench::verify
