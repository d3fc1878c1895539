// The rows of `floatbench verify`: each routine with its operand and digit count, the inputs
// it is given, and one conversion as the report makes it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "catalogue/catalogue.h"
#include "plugin/loader.h"
#include "verify/inputs.h"

namespace floatbench::verify {

enum class RowKind : uint8_t {
  StrReal10, StrReal8, StrExactReal10, StrExactReal8, StrExactReal4,
  StrShortestReal10, StrShortestReal8, StrShortestReal4, R8ToStr, FloatToStr, Printf, Plugin
};

constexpr bool IsStr(RowKind kind) { return kind == RowKind::StrReal10 || kind == RowKind::StrReal8; }
constexpr bool IsStrExact(RowKind kind) {
  return kind == RowKind::StrExactReal10 || kind == RowKind::StrExactReal8 || kind == RowKind::StrExactReal4;
}
constexpr bool IsStrShortest(RowKind kind) {
  return kind == RowKind::StrShortestReal10 || kind == RowKind::StrShortestReal8 || kind == RowKind::StrShortestReal4;
}
// The catalogue's routine of a built-in row (not of a plugin's row).
const Routine& RoutineOf(RowKind kind);

// The operand of a built-in row's routine (a plugin's row has its converter's).
constexpr ValueType OperandOf(RowKind kind) {
  return kind == RowKind::StrReal10 || kind == RowKind::StrExactReal10 || kind == RowKind::StrShortestReal10
             ? ValueType::Real10
         : kind == RowKind::StrExactReal4 || kind == RowKind::StrShortestReal4 ? ValueType::Real4
                                                                               : ValueType::Real8;
}

// Which of the operand's values a row draws: those Str$ scales by one entry of its table, the
// rest of the REAL10 range (subnormals included), or every finite value of the operand.
enum class Values : uint8_t { Table, Beyond, Every };
inline constexpr const char* ValuesNames[] = {"table", "beyond", "all"};  // by Values

struct Row {
  const char* routine;
  const char* operand;
  Values values;
  int digits;  // 0: the shortest text that reads back (StrShortest's rows)
  RowKind kind;
  const char* format;  // the format text of Str$, StrExact or printf
  const char* name;    // what --routine selects it by
  uint32_t salt;       // the draws' own: the same inputs whether the row runs alone or not
  bool byDefault;      // run without --routine
  // A plugin's row: the plugin and its converter (name is the converter's).
  const Plugin* plugin = nullptr;
  const floatbench_converter* converter = nullptr;
};

// The operand the row's routine takes.
inline ValueType OperandOf(const Row& row) {
  return row.kind == RowKind::Plugin ? ValueTypeOf(row.converter->operand) : OperandOf(row.kind);
}

// The digit counts of the rows that take one (Str$'s, StrExact's default ones, the plugins'
// converters that take the count) when --digits names none.
inline constexpr int DefaultDigitCounts[] = {7, 15, 18, 19};
inline constexpr int DigitCountMax = 19;

// A set of digit counts 1 to 19: a bit per count.
constexpr uint32_t CountBit(int digits) { return uint32_t{1} << digits; }
constexpr bool HasCount(uint32_t counts, int digits) { return (counts & CountBit(digits)) != 0; }
constexpr uint32_t CountsOf(const int* list, int size) {
  uint32_t counts = 0;
  for (int i = 0; i < size; ++i) counts |= CountBit(list[i]);
  return counts;
}
inline constexpr uint32_t DefaultCounts = CountsOf(DefaultDigitCounts, int(std::size(DefaultDigitCounts)));
inline constexpr uint32_t EveryCount = CountBit(DigitCountMax + 1) - CountBit(1);  // 1 to 19

// The built-in rows at a set of counts: Str$'s rows (each of its ranges on REAL10 and REAL8) at
// those counts; StrExact's, over the whole range of each real operand, at every count 1 to 19 or,
// where --digits listed the counts, at those alone; a run without --routine takes StrExact's rows
// at the counts on REAL10 and REAL8, the rest only when named, as they take long (the exact
// references of REAL10 values far from 1). Then StrShortest's rows, one per real operand over its
// whole range, judged by the shortest judge (a run without --routine takes the REAL8 and REAL4
// ones, the REAL10 one only when named: its exact judgements far from 1 take long), and the
// routines of a count of their own; the last, printf, is the control of the exact references.
namespace rows_detail {

inline constexpr const char* CountFormats[] = {
    nullptr, "%1f", "%2f", "%3f", "%4f", "%5f", "%6f", "%7f", "%8f", "%9f", "%Af",
    "%Bf",   "%Cf", "%Df", "%Ef", "%Ff", "%Gf", "%Hf", "%If", "%Jf"};

// Str$'s rows of one range. At the default counts a row keeps the salt it always had, so that
// its inputs stay as they were; at the others it has one of its own.
struct StrRange {
  const char* operand;
  Values values;
  RowKind kind;
  const char* name;
  uint32_t defaultSalts[std::size(DefaultDigitCounts)];
  uint32_t otherSalts;  // plus the count
};
inline constexpr StrRange StrRanges[] = {
    {"REAL10", Values::Table, RowKind::StrReal10, "str-real10", {0, 1, 2, 3}, 300},
    {"REAL10", Values::Beyond, RowKind::StrReal10, "str-beyond", {11, 12, 13, 14}, 320},
    {"REAL8", Values::Table, RowKind::StrReal8, "str-real8", {4, 5, 6, 7}, 340},
};

constexpr uint32_t SaltOf(const StrRange& range, int digits) {
  for (std::size_t i = 0; i < std::size(DefaultDigitCounts); ++i)
    if (DefaultDigitCounts[i] == digits) return range.defaultSalts[i];
  return range.otherSalts + uint32_t(digits);
}

struct ExactOperand {
  RowKind kind;
  const char* operand;
  const char* name;
};
inline constexpr ExactOperand ExactOperands[] = {
    {RowKind::StrExactReal10, "REAL10", "strexact-real10"},
    {RowKind::StrExactReal8, "REAL8", "strexact-real8"},
    {RowKind::StrExactReal4, "REAL4", "strexact-real4"},
};
inline constexpr Row ShortestRows[] = {
    {"StrShortest", "REAL10", Values::Every, 0, RowKind::StrShortestReal10, nullptr, "strshortest-real10", 200, false},
    {"StrShortest", "REAL8", Values::Every, 0, RowKind::StrShortestReal8, nullptr, "strshortest-real8", 201, true},
    {"StrShortest", "REAL4", Values::Every, 0, RowKind::StrShortestReal4, nullptr, "strshortest-real4", 202, true},
};
inline constexpr Row OwnCountRows[] = {
    {"R8ToStr", "REAL8", Values::Every, 15, RowKind::R8ToStr, nullptr, "r8tostr", 8, true},
    {"FloatToStr", "REAL8", Values::Every, 7, RowKind::FloatToStr, nullptr, "floattostr", 9, true},
    {"printf \"%.16e\"", "REAL8", Values::Every, 17, RowKind::Printf, "%.16e", "printf", 10, true},
};
inline constexpr int StrRangeCount = sizeof StrRanges / sizeof StrRanges[0];
inline constexpr int ExactOperandCount = sizeof ExactOperands / sizeof ExactOperands[0];
inline constexpr int ShortestRowCount = sizeof ShortestRows / sizeof ShortestRows[0];
inline constexpr int OwnCountRowCount = sizeof OwnCountRows / sizeof OwnCountRows[0];

}  // namespace rows_detail

inline constexpr int BuiltInRowsMax = (rows_detail::StrRangeCount + rows_detail::ExactOperandCount) * DigitCountMax +
                                      rows_detail::ShortestRowCount + rows_detail::OwnCountRowCount;

struct BuiltInRowSet {
  std::array<Row, BuiltInRowsMax> rows{};
  int count = 0;
};

// The built-in rows at `counts`; `listed`: --digits named them.
constexpr BuiltInRowSet MakeBuiltInRows(uint32_t counts, bool listed) {
  using namespace rows_detail;
  BuiltInRowSet set;
  for (const StrRange& range : StrRanges)
    for (int digits = 1; digits <= DigitCountMax; ++digits)
      if (HasCount(counts, digits))
        set.rows[set.count++] = Row{"Str$",     range.operand,        range.values, digits,
                                    range.kind, CountFormats[digits], range.name,   SaltOf(range, digits),
                                    true};
  uint32_t salt = 100;
  for (const ExactOperand& operand : ExactOperands) {
    for (int digits = 1; digits <= DigitCountMax; ++digits, ++salt) {
      if (listed && !HasCount(counts, digits)) continue;
      const bool byDefault = operand.kind != RowKind::StrExactReal4 && HasCount(counts, digits);
      set.rows[set.count++] = Row{"StrExact",          operand.operand, Values::Every, digits, operand.kind,
                                  CountFormats[digits], operand.name,    salt,          byDefault};
    }
  }
  for (const Row& row : ShortestRows) set.rows[set.count++] = row;
  for (const Row& row : OwnCountRows) set.rows[set.count++] = row;
  return set;
}

namespace rows_detail {

inline constexpr BuiltInRowSet DefaultRows = MakeBuiltInRows(DefaultCounts, false);

template <int Count>
constexpr std::array<Row, Count> FirstRows(const BuiltInRowSet& set) {
  std::array<Row, Count> rows{};
  for (int r = 0; r < Count; ++r) rows[r] = set.rows[r];
  return rows;
}

}  // namespace rows_detail

// The rows of a run without --digits.
inline constexpr int BuiltInRowCount = rows_detail::DefaultRows.count;
inline constexpr std::array<Row, BuiltInRowCount> BuiltInRows =
    rows_detail::FirstRows<BuiltInRowCount>(rows_detail::DefaultRows);
inline constexpr int ControlRow = BuiltInRowCount - 1;

// A run's rows: the built-in ones, then those of the plugins' converters (see plugin_rows.h), up
// to PluginRowsMax of them.
inline constexpr int PluginRowsMax = 128;
inline constexpr int RowsMax = BuiltInRowsMax + PluginRowsMax;

namespace rows_detail {

constexpr std::array<Row, RowsMax> BuiltInRowsWithRoom() {
  std::array<Row, RowsMax> rows{};
  for (int r = 0; r < BuiltInRowCount; ++r) rows[r] = BuiltInRows[r];
  return rows;
}

}  // namespace rows_detail

// What one run converts: `count` inputs of every selected row, drawn from `seed`; with
// --shard K/N only the indices of shard K (see ShardStart).
struct RunPlan {
  uint64_t count = 1000000;
  uint64_t seed = 1;
  uint32_t shard = 0, shards = 0;  // K - 1 and N; 0 shards: the whole run
  const char* version = "";        // the program's, which a part file carries
  // The counts of the rows that take one, and whether --digits listed them (see MakeBuiltInRows).
  uint32_t counts = DefaultCounts;
  bool countsListed = false;
  int builtInRowCount = BuiltInRowCount;  // the rows before the plugins'
  int rowCount = BuiltInRowCount;
  std::array<Row, RowsMax> rows = rows_detail::BuiltInRowsWithRoom();
  bool selected[RowsMax] = {};
};

// Makes the plan's built-in rows those at the counts --digits listed (a bit per count), before
// the plugins' rows are added.
void UseListedCounts(uint32_t counts, RunPlan& plan);

// The first index of shard k (from 0) of n among `count` inputs; that of k + 1 is its end. The
// shards are contiguous, in order, and as even as the count allows (some empty when it is
// smaller than n).
inline uint64_t ShardStart(uint64_t count, uint32_t k, uint32_t n) { return count * k / n; }
// The indices [*first, *end) the plan judges: its shard's, or all of them.
inline void PlanRange(const RunPlan& plan, uint64_t* first, uint64_t* end) {
  *first = plan.shards == 0 ? 0 : ShardStart(plan.count, plan.shard, plan.shards);
  *end = plan.shards == 0 ? plan.count : ShardStart(plan.count, plan.shard + 1, plan.shards);
}

// Whether --routine NAME (any case) selects the row: all, str (every Str$ row), strexact (every
// StrExact row) or a built-in row's own name; plugin (every plugin's row) or plugin:CONVERTER
// (the rows of a plugin's converter of that name, exactly as the plugin spells it).
// RoutineNamed tells whether NAME is one of these (CONVERTER any plain name).
bool Selects(const char* name, const Row& row);
bool RoutineNamed(const char* name);
// The names of built-in rows RoutineNamed takes, "all" first, in the order --help gives them.
extern const char* const RoutineNames[];
extern const int RoutineNameCount;
// Whether NAME selects plugins' rows: plugin or plugin:CONVERTER.
bool NamesPluginRows(const char* name);

// The inputs the row draws.
InputRange RangeOf(const Row& row);

// A routine's text and the room for it: as much as a plugin's converter may write.
inline constexpr std::size_t TextSize = PluginTextMax + 1;

// One conversion as the report makes it, into text (TextSize bytes, always terminated). Every
// output buffer is cleared first, so that a text never shows bytes left by an earlier call.
void Convert(const Row& row, const VerifyInput& input, char* text);

}  // namespace floatbench::verify
