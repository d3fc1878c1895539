// The rows of `floatbench verify`: each routine with its operand and digit count, the inputs
// it is given, and one conversion as the report makes it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "verify/inputs.h"

namespace floatbench::verify {

enum class RowKind : uint8_t { StrReal10, StrReal8, R8ToStr, FloatToStr, Printf };

// Which of the operand's values a row draws: those Str$ scales by one entry of its table, the
// rest of the REAL10 range (subnormals included), or every finite value of the operand.
enum class Values : uint8_t { Table, Beyond, Every };
inline constexpr const char* ValuesNames[] = {"table", "beyond", "all"};  // by Values

struct Row {
  const char* routine;
  const char* operand;
  Values values;
  int digits;
  RowKind kind;
  const char* format;  // Str$'s format text
  const char* name;    // what --routine selects it by
  uint32_t salt;       // the draws' own: the same inputs whether the row runs alone or not
};

// The last row, printf, is the control of the exact references.
inline constexpr Row Rows[] = {
    {"Str$", "REAL10", Values::Table, 7, RowKind::StrReal10, "%7f", "str-real10", 0},
    {"Str$", "REAL10", Values::Table, 15, RowKind::StrReal10, "%Ff", "str-real10", 1},
    {"Str$", "REAL10", Values::Table, 18, RowKind::StrReal10, "%If", "str-real10", 2},
    {"Str$", "REAL10", Values::Table, 19, RowKind::StrReal10, "%Jf", "str-real10", 3},
    {"Str$", "REAL10", Values::Beyond, 7, RowKind::StrReal10, "%7f", "str-beyond", 11},
    {"Str$", "REAL10", Values::Beyond, 15, RowKind::StrReal10, "%Ff", "str-beyond", 12},
    {"Str$", "REAL10", Values::Beyond, 18, RowKind::StrReal10, "%If", "str-beyond", 13},
    {"Str$", "REAL10", Values::Beyond, 19, RowKind::StrReal10, "%Jf", "str-beyond", 14},
    {"Str$", "REAL8", Values::Table, 7, RowKind::StrReal8, "%7f", "str-real8", 4},
    {"Str$", "REAL8", Values::Table, 15, RowKind::StrReal8, "%Ff", "str-real8", 5},
    {"Str$", "REAL8", Values::Table, 18, RowKind::StrReal8, "%If", "str-real8", 6},
    {"Str$", "REAL8", Values::Table, 19, RowKind::StrReal8, "%Jf", "str-real8", 7},
    {"R8ToStr", "REAL8", Values::Every, 15, RowKind::R8ToStr, nullptr, "r8tostr", 8},
    {"FloatToStr", "REAL8", Values::Every, 7, RowKind::FloatToStr, nullptr, "floattostr", 9},
    {"printf \"%.16e\"", "REAL8", Values::Every, 17, RowKind::Printf, nullptr, "printf", 10},
};
inline constexpr int RowCount = sizeof Rows / sizeof Rows[0];
inline constexpr int ControlRow = RowCount - 1;

// What one run converts: `count` inputs of every selected row, drawn from `seed`.
struct RunPlan {
  uint64_t count = 1000000;
  uint64_t seed = 1;
  bool selected[RowCount] = {};
};

// Whether --routine NAME (any case) selects the row: all, str (every Str$ row) or the row's own
// name. RoutineNamed tells whether NAME selects any.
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
