// The rows of `floatbench compare`: every timed routine with its group, the conversion that its
// texts are checked with, and the measured loop it is timed with. The rows are made per group
// of the run from a list of kinds of row (rows.cpp).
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

struct Row {
  char routine[PluginRowNameSize];  // what the tables show and --filter matches
  Group group;
  ValueType operand;
  bool reference;  // the group's ratios are taken against it (the snprintf row of the group)
  floatbench_writes writes;  // the group's kind of text,
  int digits;                // and its digits (0 for the shortest and integer texts)
  char format[4];            // Str$ and StrExact's format for those digits ("%7f", "%Af")
  // Converts value `index` of the loaded set and returns where the text is (the routine's own
  // buffer); the timed loop makes the same call.
  const char* (*text)(const Row& row, uint32_t index);
  // Takes `count` samples: each the counter ticks of CallsPerSample calls on the input set.
  void (*sample)(const Row& row, int32_t* samples, uint32_t count);
  const Routine* of = nullptr;  // the catalogue's routine it times; nullptr for a peer or a plugin
  PluginCall plugin = {};       // a plugin row's call
};

// StrExact's rows: the check counts how many of their texts took its exact fallback.
constexpr bool CountsFallbacks(const Row& row) { return row.of == &RoutineOf(RoutineId::StrExact); }

// Each sample covers the whole input array once, wherever the index stands, so that every
// sample of a row costs the same mix of values. It also spreads the counter's serialisation (a
// trap to the hypervisor here, some 2000 ticks give or take hundreds) over enough calls that it
// does not swamp a routine of 20 ticks.
inline constexpr int32_t CallsPerSample = 1024;

// In table order, grouped; the peers {fmt}, double-conversion, Dragonbox and abseil only where
// the build found them; then the rows of plugins' converters as AddPluginRow appends them.
inline constexpr uint32_t BuiltInRowsMax = 448;
inline constexpr uint32_t PluginRowsMax = 64;
inline constexpr uint32_t RowsMax = BuiltInRowsMax + PluginRowsMax;

// A run's rows: the built-in ones of its groups, then room for the plugins' rows.
struct RowTable {
  std::array<Row, RowsMax> rows;
  uint32_t count;
};

// The built-in rows of the groups: in each group in turn, a row of every kind that joins it.
RowTable RowsOf(const GroupTable& groups);

// Appends to the table a row for a plugin's converter in the group: it passes `digits` and the
// loaded set's values of the group's type by address, and writes into a buffer of
// PluginTextMax bytes (its text zero-terminated after the length it returns). False when
// PluginRowsMax plugin rows are there.
bool AddPluginRow(RowTable& table, const char* routine, Group group, const GroupInfo& info,
                  floatbench_convert_fn convert, int digits);

// Value `index` of the loaded set as a plugin's converter of that operand takes it.
const void* OperandAddress(ValueType operand, uint32_t index);

// The index step alone, which every row pays once per call, sampled as a row is.
void SampleIndexStep(int32_t* samples, uint32_t count);

// The row the group's ratios are taken against, or table.count when it has none (shortest:
// snprintf writes no shortest text).
uint32_t ReferenceRow(const RowTable& table, Group group);

// Sets every buffer a row writes its text into to zeros, so that a text read after a call
// never shows bytes of an earlier one.
void ClearTexts();

// The notice of peers the build left out, or nullptr when none is missing.
const char* MissingPeers();

}  // namespace floatbench::compare
