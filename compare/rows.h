// The rows of `floatbench compare`: every timed routine with its group, the conversion that its
// texts are checked with, and the measured loop it is timed with. The rows are made per group
// of the run from the kinds of row of the catalogue's routines (catalogue/catalogue.h).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "catalogue/catalogue.h"
#include "compare/groups.h"
#include "plugin/loader.h"
#include "values/value_type.h"

namespace floatbench::compare {

// A row converts a REAL8, a REAL10, a REAL4 or an int32 of the input set (its ValueType).

// A plugin converter's call as its row makes it: the converter, the digits it is passed, and
// the loaded set's values of its operand by address.
struct PluginCall {
  floatbench_convert_fn convert;
  int digits;
  const unsigned char* operands;
  std::size_t stride;
};

// A row is the catalogue's LoopInput for its group's digits (the digits, and Str$ and
// StrExact's format for them, "%7f", "%Af"; 0 for the shortest and integer texts) and what the
// tables, the check and the measurement need of it.
struct Row : LoopInput {
  char routine[PluginRowNameSize];  // what the tables show and --filter matches
  Group group;
  ValueType operand;
  bool reference;  // the group's ratios are taken against it (the snprintf row of the group)
  floatbench_writes writes;  // the group's kind of text
  // Converts value `index` of the loaded set and returns where the text is (the routine's own
  // buffer); the timed loop makes the same call. Called with the row itself.
  const char* (*text)(const LoopInput& row, uint32_t index);
  // Takes `count` samples: each the counter ticks of CallsPerSample calls on the input set.
  void (*sample)(const LoopInput& row, int32_t* samples, uint32_t count);
  const Routine* of = nullptr;  // the catalogue's routine it times, ours or a peer's; nullptr for a plugin
  PluginCall plugin = {};       // a plugin row's call
};

// StrExact's rows: the check counts how many of their texts took its exact fallback.
inline bool CountsFallbacks(const Row& row) { return row.of == &RoutineOf(RoutineId::StrExact); }

// In table order, grouped; the peers {fmt}, double-conversion, Dragonbox and abseil only where
// the build found them; then the rows of plugins' converters as AddPluginRow appends them.
// RowsOf stops the program, saying so, should the catalogue's kinds ever make more rows than
// BuiltInRowsMax (at every count --digits can ask for they make fewer).
inline constexpr uint32_t BuiltInRowsMax = 448;
inline constexpr uint32_t PluginRowsMax = 64;
inline constexpr uint32_t RowsMax = BuiltInRowsMax + PluginRowsMax;

// A run's rows: the built-in ones of its groups, then room for the plugins' rows.
struct RowTable {
  std::array<Row, RowsMax> rows;
  uint32_t count;
};

// The built-in rows of the groups: in each group in turn, a row of every kind of the catalogue's
// routines that joins it, ours first, then the peers, each routine's kinds in their order.
RowTable RowsOf(const GroupTable& groups);

// Appends to the table a row for a plugin's converter in the group: it passes `digits` and the
// loaded set's values of the group's type by address, and writes into a buffer of
// PluginTextMax bytes (its text zero-terminated after the length it returns). False when
// PluginRowsMax plugin rows are there.
bool AddPluginRow(RowTable& table, const char* routine, Group group, const GroupInfo& info,
                  floatbench_convert_fn convert, int digits);

// Value `index` of the loaded set as a plugin's converter of that operand takes it.
const void* OperandAddress(ValueType operand, uint32_t index);

// The row the group's ratios are taken against, or table.count when it has none (shortest:
// snprintf writes no shortest text).
uint32_t ReferenceRow(const RowTable& table, Group group);

// Sets every buffer a row writes its text into to zeros, so that a text read after a call
// never shows bytes of an earlier one.
void ClearTexts();

// The notice of peers the build left out, or nullptr when none is missing.
const char* MissingPeers();

}  // namespace floatbench::compare
