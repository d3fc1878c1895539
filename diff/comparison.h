// The comparison of two result files of one kind: their contexts' differences, and per set
// and group each row of either file with the change of its figures and of its accuracy.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "diff/results.h"
#include "diff/welch.h"

namespace floatbench::diff {

// Repetitions that each file needs before its rows are tested.
inline constexpr uint32_t RepetitionsTested = 5;
inline constexpr double Significance = 0.05;
// Counter frequencies further apart than this share are different clocks: the figures are then
// compared in ns. Two runs on one machine measure theirs far closer than that.
inline constexpr double FrequencyTolerance = 0.001;

enum class Verdict : unsigned char { Faster, Slower, NoDifference, CannotTest, Added, Removed, Same, Changed };
// "faster", "slower", "no difference", "cannot test", "added", "removed", and for verify's
// files, which hold no timings, "same" and "changed" (the accuracy).
const char* VerdictName(Verdict verdict);

struct RowChange {
  std::string name;
  const ResultRow* before;  // null: added
  const ResultRow* after;   // null: removed
  double old, now;          // compare: the figures (cycles or ns) of the files that have the row
  double ratio;             // compare, in both files: now / old
  bool tested;
  WelchTest test;           // when tested
  Verdict verdict;
  bool accuracyChanged;     // in both files: the correct share or the worst error differs
};

struct GroupChange {
  std::string set, group;
  std::vector<RowChange> rows;
};

struct ContextChange {
  std::string name, before, after;
};

struct Comparison {
  Kind kind;
  std::vector<ContextChange> context;
  bool nanoseconds;  // compare: the counter frequencies differ
  uint32_t oldRepetitions, newRepetitions;
  bool tested;       // compare: both have RepetitionsTested or more
  std::vector<GroupChange> groups;
};

// Both of one kind. Groups and rows in the old file's order, those only in the new one after.
Comparison Compare(const Results& before, const Results& after);

}  // namespace floatbench::diff
