// The groups and rows of this build's `floatbench compare` with its default counts, as the
// command's own table makes them (their rule is checked in compare_parts_test), for the tests
// that read what a run wrote; and the digits of a text.
#pragma once
#include <string>
#include <vector>

#include "compare/rows.h"

namespace compare_test {

struct BuildGroup {
  std::string name;
  int digits;             // 0: shortest or integers
  std::string reference;  // empty: no ratio
  std::string operand;    // of the group's values
  std::vector<std::string> routines;  // in table order
};

inline std::vector<BuildGroup> GroupsOfThisBuild() {
  using namespace floatbench::compare;
  const GroupTable groups = GroupsOf(DefaultCounts);
  const RowTable table = RowsOf(groups);
  std::vector<BuildGroup> built;
  for (uint32_t g = 0; g < groups.count; ++g) {
    const uint32_t reference = ReferenceRow(table, static_cast<Group>(g));
    BuildGroup group{groups[g].name, groups[g].digits, reference == table.count ? "" : table.rows[reference].routine,
                     floatbench::ValueTypeName(groups[g].values), {}};
    for (uint32_t r = 0; r < table.count; ++r)
      if (table.rows[r].group == g) group.routines.push_back(table.rows[r].routine);
    built.push_back(group);
  }
  return built;
}

// The significant digits a number text writes, trailing zeros not counted: those from the
// first non-zero digit to the last non-zero one before any exponent ("3.141593e+00": 7,
// "12345678": 8, "1.500000": 2).
inline int SignificantDigits(const std::string& text) {
  const std::string mantissa = text.substr(0, text.find_first_of("eE"));
  const size_t first = mantissa.find_first_of("123456789");
  if (first == std::string::npos) return 0;
  const size_t last = mantissa.find_last_of("123456789");
  int count = 0;
  for (size_t i = first; i <= last; ++i) count += mantissa[i] >= '0' && mantissa[i] <= '9';
  return count;
}

}  // namespace compare_test
