// The table of a run's groups.
#include "compare/groups.h"

#include <cstdio>

namespace floatbench::compare {

namespace {

// Appends a group; the count before the call becomes its place in the table, by which rows name
// it. A name longer than 31 characters is cut.
void Add(GroupTable& table, ValueType values, floatbench_writes writes, int digits, const char* name) {
  GroupInfo& group = table.groups[table.count++];
  std::snprintf(group.name, sizeof group.name, "%s", name);
  group.values = values;
  group.writes = writes;
  group.digits = digits;
}

// Walks the bits upwards, so groups come in ascending count whatever order the counts were added
// in. Bits 7 and 15 with an empty suffix give "7 digits", then "15 digits".
void AddDigitGroups(GroupTable& table, ValueType values, uint32_t counts, const char* suffix) {
  for (int digits = 1; digits <= GroupDigitsMax; ++digits) {
    if ((counts & CountBit(digits)) == 0) continue;
    char name[GroupNameSize];
    std::snprintf(name, sizeof name, "%d %s%s", digits, digits == 1 ? "digit" : "digits", suffix);
    Add(table, values, FLOATBENCH_SIGNIFICANT_DIGITS, digits, name);
  }
}

}  // namespace

// The order of these calls fixes every group's number. With DefaultCounts, the REAL8 digit groups
// take 0 to 4, "shortest" 5, "integers" 6, the REAL10 groups 7 to 9 and the REAL4 groups 10 to 12.
GroupTable GroupsOf(const DigitCounts& counts) {
  GroupTable table{};
  AddDigitGroups(table, ValueType::Real8, counts.real8, "");
  Add(table, ValueType::Real8, FLOATBENCH_SHORTEST, 0, "shortest");
  Add(table, ValueType::Int32, FLOATBENCH_INTEGER, 0, "integers");
  AddDigitGroups(table, ValueType::Real10, counts.real10, ", x87 extended");
  Add(table, ValueType::Real10, FLOATBENCH_SHORTEST, 0, "shortest, x87 extended");
  AddDigitGroups(table, ValueType::Real4, counts.real4, ", REAL4");
  Add(table, ValueType::Real4, FLOATBENCH_SHORTEST, 0, "shortest, REAL4");
  return table;
}

DigitCounts DigitCountsOf(const DigitList& list) {
  DigitCounts counts{0, 0, 0};
  for (int i = 0; i < list.size; ++i) counts.real8 |= CountBit(list.counts[i]);
  counts.real10 = counts.real8;
  // CountBit(10) - 1 sets bits 0 to 9, so a list of 7 and 15 leaves only 7 for REAL4.
  counts.real4 = counts.real8 & (CountBit(Real4DigitsMax + 1) - 1);
  return counts;
}

bool AddCount(DigitCounts& counts, ValueType values, int digits) {
  // The range is checked before CountBit shifts by the count.
  if (digits < 1 || digits > (values == ValueType::Real4 ? Real4DigitsMax : GroupDigitsMax)) return false;
  if (values == ValueType::Real8) counts.real8 |= CountBit(digits);
  else if (values == ValueType::Real10) counts.real10 |= CountBit(digits);
  else if (values == ValueType::Real4) counts.real4 |= CountBit(digits);
  else return false;
  return true;
}

}  // namespace floatbench::compare
