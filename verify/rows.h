// The rows of `floatbench verify`: each routine with its operand and digit count, the inputs
// it is given, and one conversion as the report makes it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "verify/inputs.h"

namespace floatbench::verify {

enum class RowKind : uint8_t { StrReal10, StrReal8, R8ToStr, FloatToStr, Printf };

struct Row {
  const char* routine;
  const char* operand;
  int digits;
  RowKind kind;
  const char* format;  // Str$'s format text
  const char* name;    // what --routine selects it by
};

// The position of a row in this table is its salt: a row draws the same inputs whether it runs
// alone or with the others. The last row, printf, is the control of the exact references.
inline constexpr Row Rows[] = {
    {"Str$", "REAL10", 7, RowKind::StrReal10, "%7f", "str-real10"},
    {"Str$", "REAL10", 15, RowKind::StrReal10, "%Ff", "str-real10"},
    {"Str$", "REAL10", 18, RowKind::StrReal10, "%If", "str-real10"},
    {"Str$", "REAL10", 19, RowKind::StrReal10, "%Jf", "str-real10"},
    {"Str$", "REAL8", 7, RowKind::StrReal8, "%7f", "str-real8"},
    {"Str$", "REAL8", 15, RowKind::StrReal8, "%Ff", "str-real8"},
    {"Str$", "REAL8", 18, RowKind::StrReal8, "%If", "str-real8"},
    {"Str$", "REAL8", 19, RowKind::StrReal8, "%Jf", "str-real8"},
    {"R8ToStr", "REAL8", 15, RowKind::R8ToStr, nullptr, "r8tostr"},
    {"FloatToStr", "REAL8", 7, RowKind::FloatToStr, nullptr, "floattostr"},
    {"printf \"%.16e\"", "REAL8", 17, RowKind::Printf, nullptr, "printf"},
};
inline constexpr int RowCount = sizeof Rows / sizeof Rows[0];

// What one run converts: `count` inputs of every selected row, drawn from `seed`.
struct RunPlan {
  uint64_t count = 1000000;
  uint64_t seed = 1;
  bool selected[RowCount] = {};
};

// Whether --routine NAME (any case) selects the row: all, str (both Str$ operands) or the
// row's own name. RoutineNamed tells whether NAME selects any.
bool Selects(const char* name, const Row& row);
bool RoutineNamed(const char* name);

// The inputs the row draws.
InputRange RangeOf(const Row& row);

// A routine's text and the room for it.
inline constexpr std::size_t TextSize = 64;

// One conversion as the report makes it, into text (TextSize bytes, always terminated). Every
// output buffer is cleared first, so that a text never shows bytes left by an earlier call.
void Convert(const Row& row, const VerifyInput& input, char* text);

}  // namespace floatbench::verify
