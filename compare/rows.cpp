// The table of rows a run's groups make of the catalogue's kinds of row, and the rows of
// plugins' converters with their timed loop. Loop heads stand at 16 bytes (the target's
// -falign-loops=16), as in the report.
#include "compare/rows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compare/inputs.h"
#include "measure/measure.h"
#include "output/message.h"
#include "strfmt/strfmt.h"
#include "values/measured_inputs.h"

namespace floatbench::compare {

namespace {

// Apart from every other row's data, between inaccessible pages (see plugin/loader.h).
char* const PluginBuf = UncheckedTextBuffer();

// The call through a pointer is the plugin's own cost, as a shared library's function is
// called; the terminating zero is the cost of a text the other rows' callers can read. Called,
// not inlined, from its timed loop, as it always was, so that plugin rows keep their figures.
[[gnu::noinline]] const char* PluginRowText(const LoopInput& input, uint32_t i) {
  const PluginCall& call = static_cast<const Row&>(input).plugin;
  const std::size_t length = call.convert(call.operands + i * call.stride, call.digits, PluginBuf, PluginTextMax);
  PluginBuf[length < PluginTextMax ? length : PluginTextMax] = '\0';
  return PluginBuf;
}

// A plugin's row: its call is read from the row on every call, as a caller of a shared library
// reads the function's address.
template <const char* (*Operation)(const LoopInput&, uint32_t)>
void SampleRowCall(const LoopInput& row, int32_t* samples, uint32_t count) {
  for (uint32_t k = 0; k < count; ++k)
    samples[k] = static_cast<int32_t>(MeasureCycles(CallsPerSample, [&row] { Operation(row, NextInput()); }));
}

constexpr floatbench_writes Digits = FLOATBENCH_SIGNIFICANT_DIGITS;

// The kind of text a routine's digits are, as the groups say it.
constexpr floatbench_writes WritesOf(DigitsRule digits) {
  return digits == DigitsRule::Shortest        ? FLOATBENCH_SHORTEST
         : digits == DigitsRule::IntegerDigits ? FLOATBENCH_INTEGER
                                               : Digits;
}

// A kind joins every group of its operand's values and its routine's kind of text (at the
// routine's count, when it has one), and a REAL10 kind also the REAL8 groups up to its
// widenedMax digits.
bool Joins(const Routine& routine, const TimedKind& kind, const GroupInfo& group) {
  if (WritesOf(routine.digits) != group.writes ||
      (routine.digits == DigitsRule::Count && routine.count != group.digits))
    return false;
  if (kind.operand == group.values) return true;
  return kind.operand == ValueType::Real10 && group.values == ValueType::Real8 && group.writes == Digits &&
         group.digits <= kind.widenedMax;
}

Row RowOf(const Routine& routine, const TimedKind& kind, Group group, const GroupInfo& info) {
  Row row{};
  static_cast<LoopInput&>(row) = LoopInputOf(info.digits);
  NameRow(kind.pattern, info.digits, row.routine, sizeof row.routine);
  row.group = group;
  row.operand = kind.operand;
  row.reference = kind.reference;
  row.writes = info.writes;
  const Loop& loop = LoopOf(kind, info.digits);
  row.text = loop.text;
  row.sample = loop.sample;
  row.of = &routine;
  return row;
}

[[noreturn]] void TooManyRows() {
  BeginMessage("compare");
  std::fprintf(stderr, "the catalogue's kinds of row make more than %u rows; raise BuiltInRowsMax in compare/rows.h\n",
               BuiltInRowsMax);
  std::exit(1);
}

}  // namespace

RowTable RowsOf(const GroupTable& groups) {
  RowTable table{{}, 0};
  const std::span<const Routine> catalogue[] = {Routines, Peers};
  for (uint32_t g = 0; g < groups.count; ++g)
    for (const std::span<const Routine> routines : catalogue)
      for (const Routine& routine : routines)
        for (const TimedKind& kind : routine.kinds) {
          if (!Joins(routine, kind, groups[g])) continue;
          if (table.count == BuiltInRowsMax) TooManyRows();
          table.rows[table.count++] = RowOf(routine, kind, static_cast<Group>(g), groups[g]);
        }
  return table;
}

const void* OperandAddress(ValueType operand, uint32_t index) {
  switch (operand) {
    case ValueType::Real8: return &InputReal8[index];
    case ValueType::Real10: return &InputReal10[index];
    case ValueType::Real4: return &InputReal4[index];
    case ValueType::Int32: break;
    default: break;  // no row of this command takes the others
  }
  return &InputInteger[index];
}

bool AddPluginRow(RowTable& table, const char* routine, Group group, const GroupInfo& info,
                  floatbench_convert_fn convert, int digits) {
  uint32_t pluginRows = 0;
  for (uint32_t r = 0; r < table.count; ++r) pluginRows += table.rows[r].plugin.convert != nullptr;
  if (pluginRows == PluginRowsMax) return false;
  const ValueType operand = info.values;
  const std::size_t stride = operand == ValueType::Real8    ? sizeof InputReal8[0]
                             : operand == ValueType::Real10 ? sizeof InputReal10[0]
                             : operand == ValueType::Real4  ? sizeof InputReal4[0]
                                                            : sizeof InputInteger[0];
  Row& row = table.rows[table.count++];
  row = Row{};
  std::snprintf(row.routine, sizeof row.routine, "%s", routine);
  row.group = group;
  row.operand = operand;
  row.writes = info.writes;
  row.digits = info.digits;
  row.text = PluginRowText;
  row.sample = SampleRowCall<PluginRowText>;
  row.plugin = {convert, digits, static_cast<const unsigned char*>(OperandAddress(operand, 0)), stride};
  return true;
}

uint32_t ReferenceRow(const RowTable& table, Group group) {
  for (uint32_t row = 0; row < table.count; ++row)
    if (table.rows[row].group == group && table.rows[row].reference) return row;
  return table.count;
}

void ClearTexts() {
  ClearRoutineTexts(sizeof ResultBuf);
  std::memset(PluginBuf, 0, PluginTextMax + 1);
}

const char* MissingPeers() {
  // The libraries' names in the order their rows stand, joined as a sentence says them.
  static char notice[160];
  const char* missing[4];
  int count = 0;
  if (!FLOATBENCH_HAVE_FMT) missing[count++] = "{fmt}";
  if (!FLOATBENCH_HAVE_DOUBLE_CONVERSION) missing[count++] = "double-conversion";
  if (!FLOATBENCH_HAVE_DRAGONBOX) missing[count++] = "Dragonbox";
  if (!FLOATBENCH_HAVE_ABSL) missing[count++] = "abseil";
  if (count == 0) return nullptr;
  std::size_t length = 0;
  for (int i = 0; i < count; ++i) {
    const char* separator = i == 0 ? "" : i == count - 1 ? " and " : ", ";
    length += static_cast<std::size_t>(
        std::snprintf(notice + length, sizeof notice - length, "%s%s", separator, missing[i]));
  }
  std::snprintf(notice + length, sizeof notice - length, "%s",
                count == 1 ? " was not found at build time: its rows are left out"
                           : " were not found at build time: their rows are left out");
  return notice;
}

}  // namespace floatbench::compare
