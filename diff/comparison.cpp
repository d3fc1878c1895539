// The comparison of two result files: rows matched by set, group and name.
#include "diff/comparison.h"

#include <cmath>

namespace floatbench::diff {

// Matches the rows of two result files and gives each a verdict. Compare first settles what holds
// for the whole run: the context differences, the unit and whether there are enough repetitions to
// test. AddGroup then pairs a group's rows by name, and Judge decides each pair. The old file's
// groups and rows come first, in their order, followed by those only the new file has. The rows of
// the result point into both inputs, which must outlive it.
const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Faster: return "faster";
    case Verdict::Slower: return "slower";
    case Verdict::NoDifference: return "no difference";
    case Verdict::CannotTest: return "cannot test";
    case Verdict::Added: return "added";
    case Verdict::Removed: return "removed";
    case Verdict::Same: return "same";
    case Verdict::Changed: return "changed";
  }
  return "";
}

namespace {

const ResultGroup* FindGroup(const Results& results, const ResultGroup& like) {
  for (const ResultGroup& group : results.groups)
    if (group.set == like.set && group.group == like.group) return &group;
  return nullptr;
}

// A null group counts as one without rows, so a group found in one file needs no special case. Of
// rows with equal names the first is taken.
const ResultRow* FindRow(const ResultGroup* group, const std::string& name) {
  if (group == nullptr) return nullptr;
  for (const ResultRow& row : group->rows)
    if (row.name == name) return &row;
  return nullptr;
}

// Needs both rows present, and change.old and change.now already scaled.
void Judge(const Comparison& comparison, double oldScale, double newScale, RowChange& change) {
  const ResultRow &before = *change.before, &after = *change.after;
  change.accuracyChanged = before.correct != after.correct || before.worst != after.worst;
  if (comparison.kind == Kind::Verify) {
    change.verdict = change.accuracyChanged ? Verdict::Changed : Verdict::Same;
    return;
  }
  // An old figure of 0 gives the ratio 0 instead of a division by zero.
  change.ratio = change.old > 0 ? change.now / change.old : 0;
  // Welch's test estimates a variance for each side, which takes at least two figures per row,
  // whatever the files' own repetition counts say.
  change.tested = comparison.tested && before.repetitions.size() >= 2 && after.repetitions.size() >= 2;
  if (!change.tested) {
    change.verdict = Verdict::CannotTest;
    return;
  }
  std::vector<double> a(before.repetitions), b(after.repetitions);
  // The same scales as for old and now, so that the test and the ratio speak of one unit.
  for (double& x : a) x *= oldScale;
  for (double& x : b) x *= newScale;
  change.test = Welch(a.data(), a.size(), b.data(), b.size());
  // A p exactly at the limit is still no difference; below it the sign of t gives the direction.
  if (change.test.p >= Significance) change.verdict = Verdict::NoDifference;
  else change.verdict = change.test.t > 0 ? Verdict::Slower : Verdict::Faster;
}

void AddGroup(Comparison& comparison, const ResultGroup& group, const ResultGroup* other, bool isOld,
              double oldScale, double newScale) {
  GroupChange& into = comparison.groups.emplace_back();
  into.set = group.set;
  into.group = group.group;
  for (const ResultRow& row : group.rows) {
    RowChange change{row.name, &row, FindRow(other, row.name), 0, 0, 0, false, {}, Verdict::Removed, false};
    // The row came from the new file, so it belongs on the after side.
    if (!isOld) std::swap(change.before, change.after);
    if (change.before != nullptr) change.old = change.before->cycles * oldScale;
    if (change.after != nullptr) change.now = change.after->cycles * newScale;
    if (change.before == nullptr) change.verdict = Verdict::Added;
    else if (change.after != nullptr) Judge(comparison, oldScale, newScale, change);
    into.rows.push_back(change);
  }
  // Only an old group with a partner can lack rows that the new file has.
  if (!isOld || other == nullptr) return;
  for (const ResultRow& row : other->rows)
    if (FindRow(&group, row.name) == nullptr)
      into.rows.push_back({row.name, nullptr, &row, 0, row.cycles * newScale, 0, false, {}, Verdict::Added, false});
}

}  // namespace

Comparison Compare(const Results& before, const Results& after) {
  Comparison comparison{before.kind, {}, false, before.repetitions, after.repetitions, false, {}};
  // Entries are paired by position, not by key, and those beyond the shorter list are left out.
  for (std::size_t k = 0; k < before.context.size() && k < after.context.size(); ++k)
    if (before.context[k].second != after.context[k].second)
      comparison.context.push_back({before.context[k].first, before.context[k].second, after.context[k].second});
  double oldScale = 1, newScale = 1;
  if (before.kind == Kind::Compare) {
    comparison.nanoseconds = std::fabs(after.gigahertz - before.gigahertz) >
                             FrequencyTolerance * std::fmax(before.gigahertz, after.gigahertz);
    // Cycles divided by gigahertz are nanoseconds: 300 cycles at 3 GHz become 100. Otherwise both
    // scales stay 1 and the figures remain cycles.
    if (comparison.nanoseconds) oldScale = 1 / before.gigahertz, newScale = 1 / after.gigahertz;
    comparison.tested = before.repetitions >= RepetitionsTested && after.repetitions >= RepetitionsTested;
  }
  for (const ResultGroup& group : before.groups)
    AddGroup(comparison, group, FindGroup(after, group), true, oldScale, newScale);
  for (const ResultGroup& group : after.groups)
    if (FindGroup(before, group) == nullptr) AddGroup(comparison, group, nullptr, false, oldScale, newScale);
  return comparison;
}

}  // namespace floatbench::diff
