// The groups of a `floatbench compare` run: rows that write alike texts (the same count of
// significant digits of the same values, the shortest text that reads back, an integer's
// digits). A run builds its table of groups before its rows, and every row names its group by
// its place in that table.
#pragma once
#include <array>
#include <cstdint>

#include "cli/digit_list.h"
#include "plugin/loader.h"
#include "values/value_type.h"

namespace floatbench::compare {

// A group's place in the run's GroupTable.
using Group = uint8_t;

inline constexpr int GroupDigitsMax = DigitListMax;
// Nine digits read back as the same REAL4 always: its groups stop there.
inline constexpr int Real4DigitsMax = 9;
inline constexpr uint32_t GroupNameSize = 32;

struct GroupInfo {
  char name[GroupNameSize];  // what the tables and files show
  ValueType values;          // the set's values it converts (its REAL10 rows may take them widened)
  floatbench_writes writes;  // significant digits, the shortest text that reads back, or an integer's
  int digits;                // significant digits of every text; 0 for the shortest and integer texts
};

// The digit counts of the groups of each real type, a bit (1 << count) per count from 1 to
// GroupDigitsMax: a count names its group once, and the groups stand in ascending count.
struct DigitCounts {
  uint32_t real8;
  uint32_t real10;
  uint32_t real4;  // up to Real4DigitsMax
};

constexpr uint32_t CountBit(int digits) { return uint32_t{1} << digits; }

// Today's groups: 7, 15, 17, 18 and 19 digits of REAL8 values, 18 and 19 of REAL10 values, 6
// and 9 of REAL4 values (the digits a REAL4 always keeps through a text, and those that always
// read back).
inline constexpr DigitCounts DefaultCounts = {CountBit(7) | CountBit(15) | CountBit(17) | CountBit(18) | CountBit(19),
                                              CountBit(18) | CountBit(19), CountBit(6) | CountBit(9)};

// Room for every count of every type, the shortest and the integer groups.
inline constexpr uint32_t GroupsMax = 2 * GroupDigitsMax + Real4DigitsMax + 8;

struct GroupTable {
  std::array<GroupInfo, GroupsMax> groups;
  uint32_t count;

  const GroupInfo& operator[](uint32_t group) const { return groups[group]; }
};

// The groups of those counts, in table order: the REAL8 digit groups ("N digits", "1 digit"),
// "shortest" (REAL8), "integers" (int32), the REAL10 digit groups ("N digits, x87 extended"),
// "shortest, x87 extended" (REAL10), the REAL4 digit groups ("N digits, REAL4") and "shortest,
// REAL4".
GroupTable GroupsOf(const DigitCounts& counts);

// The counts of a --digits list for each type: the list's counts for REAL8 and REAL10 alike,
// and those up to Real4DigitsMax for REAL4.
DigitCounts DigitCountsOf(const DigitList& list);

// Adds a group of that type and count to the counts (a plugin's converter that writes them);
// false when the type has no digit groups or the count is not 1 to GroupDigitsMax (to
// Real4DigitsMax for REAL4).
bool AddCount(DigitCounts& counts, ValueType values, int digits);

}  // namespace floatbench::compare
