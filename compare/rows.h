// The rows of `floatbench compare`: every timed routine with its group, the conversion that its
// texts are checked with, and the one measured loop each has of its own.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "catalogue/catalogue.h"
#include "plugin/loader.h"
#include "values/value_type.h"

namespace floatbench::compare {

// A row converts a REAL8, a REAL10, a REAL4 or an int32 of the input set (its ValueType).

// Rows that write alike texts: the same count of significant digits of the same values.
enum Group : uint8_t {
  Digits7,
  Digits15,
  Digits17,  // a double's round-trip precision ("%.17g")
  Digits18,
  Digits19,
  Shortest,
  Integers,
  Extended18,  // REAL10 values against the peers that take a long double
  Extended19,
  Real4Digits6,  // REAL4 values: the digits that a float always keeps,
  Real4Digits9,  // and those that always read back
  Real4Shortest,
  GroupCount
};

struct GroupInfo {
  const char* name;
  ValueType values;         // the set's values it converts (its REAL10 rows take them widened)
  floatbench_writes writes;  // significant digits, the shortest text that reads back, or an integer's
  int digits;               // significant digits of every text; 0 for the shortest and integer texts
};

extern const GroupInfo Groups[GroupCount];

struct Row {
  const char* routine;  // what the tables show and --filter matches
  Group group;
  ValueType operand;
  bool reference;  // the group's ratios are taken against it (the snprintf row of the group)
  // Converts value `index` of the loaded set and returns where the text is (the routine's own
  // buffer); the timed loop makes the same call.
  const char* (*text)(uint32_t index);
  // Takes `count` samples: each the counter ticks of CallsPerSample calls on the input set.
  void (*sample)(int32_t* samples, uint32_t count);
  const Routine* of = nullptr;  // the catalogue's routine it times; nullptr for a peer or a plugin
};

// StrExact's rows: the check counts how many of their texts took its exact fallback.
constexpr bool CountsFallbacks(const Row& row) { return row.of == &RoutineOf(RoutineId::StrExact); }

// Each sample covers the whole input array once, wherever the index stands, so that every
// sample of a row costs the same mix of values. It also spreads the counter's serialisation (a
// trap to the hypervisor here, some 2000 ticks give or take hundreds) over enough calls that it
// does not swamp a routine of 20 ticks.
inline constexpr int32_t CallsPerSample = 1024;

// In table order, grouped; the peers {fmt} and double-conversion only where the build found them;
// then the rows of plugins' converters as AddPluginRow appends them.
inline constexpr uint32_t BuiltInRowsMax = 96;
inline constexpr uint32_t PluginRowsMax = 16;
inline constexpr uint32_t RowsMax = BuiltInRowsMax + PluginRowsMax;
extern const uint32_t BuiltInRowCount;

// A run's rows: this build's, then room for the plugins' rows.
struct RowTable {
  std::array<Row, RowsMax> rows;
  uint32_t count;
};
RowTable RowsOfThisBuild();

// Appends to the table a row for a plugin's converter in the group: it passes `digits` and the loaded set's
// values of `operand` by address, and writes into a buffer of PluginTextMax bytes (its text
// zero-terminated after the length it returns). `routine` must outlive the rows. False when
// PluginRowsMax plugin rows are there.
bool AddPluginRow(RowTable& table, const char* routine, Group group, ValueType operand,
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
