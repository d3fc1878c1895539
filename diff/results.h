// What `floatbench diff` reads of a result file of compare or verify: the run's context, and per
// set and group the rows with their figures and the check of their texts.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace floatbench::diff {

enum class Kind : unsigned char { Compare, Verify };
const char* KindName(Kind kind);  // "compare", "verify"

struct ResultRow {
  std::string name;                 // compare: the routine; verify: routine, operand, values, digits
  double cycles = 0;                // compare: the robust figure (the mean of the repetitions')
  std::vector<double> repetitions;  // compare: each repetition's robust figure, with 2 or more
  std::string correct;              // the share of right texts as the file's table shows it: "99.90 %"
  std::string worst;                // the largest error: "0", "3" units, "far off", "not a number"
};

struct ResultGroup {
  std::string set, group;  // compare: the input set and the group; verify: both empty
  std::vector<ResultRow> rows;
};

struct Results {
  Kind kind;
  // What the run was made with, in a fixed order of names: version, commit, compiler,
  // buildType, flags, cpu, kernel, tscGigahertz, and verify's count and seed.
  std::vector<std::pair<std::string, std::string>> context;
  double gigahertz = 0;      // the counter's frequency
  uint32_t repetitions = 1;  // compare
  std::vector<ResultGroup> groups;
};

// Reads the file into results. False, after the message "floatbench diff: ..." on standard
// error naming the file and what is wrong (it cannot be read, is not JSON, or is no result file
// of compare or verify), when that fails.
bool ReadResults(const char* path, Results& results);

}  // namespace floatbench::diff
