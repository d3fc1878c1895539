// The parts of `floatbench compare` that decide what its figures mean, called directly: the
// check of the rows' texts (every row of a group writes its digits, the peers are right, a
// broken rival shows), and the statistics of repetitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "compare/accuracy.h"
#include "compare/inputs.h"
#include "compare/measurement.h"
#include "compare/output.h"
#include "compare/results.h"
#include "compare/rows.h"
#include "judge/digits.h"
#include "judge/reference.h"
#include "judge/shortest.h"

using namespace floatbench;
using namespace floatbench::compare;

namespace {

// A run's groups and their rows, as the command makes them for a run's counts.
struct Build {
  GroupTable groups;
  RowTable rows;
};

Build BuildOf(const DigitCounts& counts) {
  const GroupTable groups = GroupsOf(counts);
  return {groups, RowsOf(groups)};
}

const Build Default = BuildOf(DefaultCounts);
const GroupTable& BuildGroups = Default.groups;
const RowTable& BuildRows = Default.rows;

// Counts without loops of their own, as --digits 6,10,12 asks for them (6 has abseil's StrCat),
// and for REAL4 as --digits 7 does.
const Build AtRunTime =
    BuildOf({CountBit(6) | CountBit(10) | CountBit(12), CountBit(6) | CountBit(10) | CountBit(12), CountBit(7)});

// Every count of each type, as --digits 1,2,...,19 asks for them (REAL4's up to 9).
constexpr uint32_t EveryCount = ((uint32_t{1} << (GroupDigitsMax + 1)) - 1) & ~uint32_t{1};
const Build AllCounts = BuildOf({EveryCount, EveryCount, EveryCount & (CountBit(Real4DigitsMax + 1) - 1)});
const std::vector<GroupInfo> EveryGroup(AllCounts.groups.groups.begin(),
                                        AllCounts.groups.groups.begin() + AllCounts.groups.count);

constexpr InputSet BuiltInSets[] = {PiInputs, RandomInputs, MagnitudeInputs, DecimalInputs, ExtendedInputs};
constexpr InputSet PerGroupSets[] = {TieInputs, NearTieInputs};

bool Feeds(InputSet set, const GroupTable& groups, const Row& row) {
  return compare::Feeds(SetInfo(set), groups[row.group].values);
}

uint32_t FindRow(const char* routine) {
  uint32_t row = 0;
  while (row < BuildRows.count && std::strcmp(BuildRows.rows[row].routine, routine) != 0) ++row;
  EXPECT_LT(row, BuildRows.count) << routine;
  return row;
}

// The rows of exact conversions: the peers', and StrExact's and StrShortest's among ours.
bool IsExact(const Row& row) {
  for (const char* ours : {"Str$", "R8ToStr", "FloatToStr", "dwtoa"})
    if (std::strncmp(row.routine, ours, std::strlen(ours)) == 0) return false;
  return true;
}

// The sets hold what their descriptions say.
TEST(CompareInputs, TheSetsSpanTheirRanges) {
  LoadInputSet(MagnitudeInputs);
  int lowest = 4096, highest = -4096;
  for (uint32_t i = 0; i < InputCount; ++i) {
    const int exponent = std::ilogb(InputReal8[i]);
    lowest = std::min(lowest, exponent);
    highest = std::max(highest, exponent);
    EXPECT_EQ(InputReal10[i].signExponent & Real10ExponentMask, exponent + Real10Bias);
  }
  EXPECT_LT(lowest, -1000);
  EXPECT_GT(highest, 1000);

  LoadInputSet(ExtendedInputs);
  EXPECT_FALSE(SetInfo(ExtendedInputs).real8);
  EXPECT_FALSE(SetInfo(ExtendedInputs).integers);
  int below = 0, above = 0;
  for (uint32_t i = 0; i < InputCount; ++i) {
    const int exponent = BiasedExponent(InputReal10[i]) - Real10Bias;
    EXPECT_TRUE(exponent < -1074 || exponent >= 1024) << exponent;
    EXPECT_TRUE(exponent >= -2048 && exponent < 2048) << exponent;
    EXPECT_NE(InputReal10[i].significand & Real10IntegerBit, 0u);
    below += exponent < 0;
    above += exponent > 0;
    long double value;
    std::memcpy(&value, &InputReal10[i], sizeof InputReal10[i]);
    EXPECT_EQ(std::memcmp(&value, &InputLongDouble[i], sizeof InputReal10[i]), 0);
  }
  EXPECT_GT(below, 400);
  EXPECT_GT(above, 400);
}

// The significant digits of the value's exact decimal expansion, without the zeros after the
// last (glibc's printf writes the exact expansion; 60 digits hold every one these sets make).
std::string ExactDigits(long double value) {
  char text[96];
  std::snprintf(text, sizeof text, "%.59Le", value);
  std::string digits;
  for (const char* c = text; *c != 'e'; ++c)
    if (*c >= '0' && *c <= '9') digits += *c;
  return digits.substr(0, digits.find_last_not_of('0') + 1);
}
// Value i of the group's type, exactly.
long double ValueOf(ValueType values, uint32_t i) {
  return values == ValueType::Real10 ? InputLongDouble[i] : values == ValueType::Real4 ? InputReal4[i] : InputReal8[i];
}

// The next value of the type away from zero.
long double Successor(ValueType values, long double magnitude) {
  if (values == ValueType::Real4) return std::nextafter(static_cast<float>(magnitude), HUGE_VALF);
  if (values == ValueType::Real8) return std::nextafter(static_cast<double>(magnitude), HUGE_VAL);
  return std::nextafter(magnitude, HUGE_VALL);
}

// The sets drawn per group feed every group that writes a count of digits, and no other (every
// count of every type here, and in the tests of their values below).
TEST(CompareInputs, TheTieSetsFeedEveryGroupThatWritesACount) {
  for (const InputSet set : PerGroupSets) {
    SCOPED_TRACE(SetInfo(set).name);
    EXPECT_TRUE(SetInfo(set).perGroup);
    int fed = 0, without = 0;
    for (const GroupInfo& group : EveryGroup) {
      EXPECT_EQ(FeedsGroup(set, group.values, group.digits), group.digits > 0) << group.name;
      fed += group.digits > 0;
      without += group.digits == 0;
    }
    EXPECT_GT(fed, 0);
    EXPECT_GT(without, 0);  // shortest and integers
  }
  for (const InputSet set : BuiltInSets) EXPECT_FALSE(SetInfo(set).perGroup) << SetInfo(set).name;
}

// Each group's ties have exact expansions of one digit more than its count, the last a 5, in
// the array of its type; a REAL8 group's are in the REAL10 array widened exactly, as the other
// sets hold them; the other arrays hold zeros; the array repeats the distinct ones.
TEST(CompareInputs, EachGroupGetsTheExactTiesOfItsCount) {
  int types = 0;
  for (const GroupInfo& group : EveryGroup) {
    if (!FeedsGroup(TieInputs, group.values, group.digits)) continue;
    SCOPED_TRACE(group.name);
    types |= 1 << static_cast<int>(group.values);
    LoadGroupInputs(TieInputs, group.values, group.digits);
    EXPECT_GT(InputDistinct, 1u);
    EXPECT_LE(InputDistinct, InputCount);
    EXPECT_EQ(InputIndex, 0u);
    for (uint32_t i = 0; i < InputCount; ++i) {
      const std::string digits = ExactDigits(ValueOf(group.values, i));
      ASSERT_EQ(digits.size(), static_cast<size_t>(group.digits) + 1) << i << ": " << digits;
      EXPECT_EQ(digits.back(), '5') << i;
      EXPECT_EQ(std::memcmp(&InputLongDouble[i], &InputReal10[i], sizeof InputReal10[i]), 0) << i;
      if (group.values != ValueType::Real10) {
        const long double widened = InputReal8[i];
        EXPECT_EQ(std::memcmp(&widened, &InputReal10[i], sizeof InputReal10[i]), 0) << i;
      }
      if (group.values != ValueType::Real8) {
        EXPECT_EQ(InputReal8[i], 0) << i;
      }
      if (group.values != ValueType::Real4) {
        EXPECT_EQ(InputReal4[i], 0) << i;
      }
      if (i >= InputDistinct) {
        EXPECT_EQ(ValueOf(group.values, i), ValueOf(group.values, i % InputDistinct)) << i;
      }
    }
  }
  EXPECT_EQ(types, 1 << static_cast<int>(ValueType::Real8) | 1 << static_cast<int>(ValueType::Real10) |
                       1 << static_cast<int>(ValueType::Real4));
}

// Each group's near-ties come in pairs of neighbours of its type whose correctly rounded texts
// of the group's count differ: a halfway point of that count lies between them.
TEST(CompareInputs, EachGroupGetsNeighboursOnBothSidesOfHalfwayPoints) {
  for (const GroupInfo& group : EveryGroup) {
    if (!FeedsGroup(NearTieInputs, group.values, group.digits)) continue;
    SCOPED_TRACE(group.name);
    LoadGroupInputs(NearTieInputs, group.values, group.digits);
    EXPECT_EQ(InputDistinct, InputCount);
    for (uint32_t i = 0; i + 1 < InputCount; i += 2) {
      const long double lower = std::fabs(ValueOf(group.values, i)), upper = std::fabs(ValueOf(group.values, i + 1));
      EXPECT_EQ(Successor(group.values, lower), upper) << i;
      // The exact values' texts, correctly rounded.
      char low[48], high[48];
      std::snprintf(low, sizeof low, "%.*Le", group.digits - 1, lower);
      std::snprintf(high, sizeof high, "%.*Le", group.digits - 1, upper);
      EXPECT_STRNE(low, high) << i;
    }
  }
}

// The REAL4 values of the sets that feed the REAL4 groups hold what the descriptions say; the
// others hold none.
TEST(CompareInputs, TheReal4ValuesSpanTheirRanges) {
  struct Range {
    InputSet set;
    int lowest, highest;  // the binary exponents the set must reach at either end (ilogb)
  };
  for (const Range& range : {Range{RandomInputs, -20, 29}, Range{MagnitudeInputs, -149, 127}}) {
    SCOPED_TRACE(SetInfo(range.set).name);
    EXPECT_TRUE(SetInfo(range.set).real4);
    LoadInputSet(range.set);
    int lowest = 4096, highest = -4096, negative = 0, subnormal = 0;
    for (uint32_t i = 0; i < InputCount; ++i) {
      ASSERT_TRUE(std::isfinite(InputReal4[i])) << i;
      lowest = std::min(lowest, std::ilogb(InputReal4[i]));
      highest = std::max(highest, std::ilogb(InputReal4[i]));
      negative += std::signbit(InputReal4[i]);
      subnormal += std::fpclassify(InputReal4[i]) == FP_SUBNORMAL;
    }
    // 1024 draws over 50 or 277 exponents meet both ends (or come within a few of them).
    EXPECT_GE(lowest, range.lowest);
    EXPECT_LE(lowest, range.lowest + 4);
    EXPECT_LE(highest, range.highest);
    EXPECT_GE(highest, range.highest - 4);
    EXPECT_GT(negative, 400);
    EXPECT_LT(negative, 624);
    // 23 of the 277 exponents of the magnitudes are the subnormals'.
    if (range.set == MagnitudeInputs) EXPECT_GT(subnormal, 40);
    else EXPECT_EQ(subnormal, 0);
  }

  // Each REAL4 decimal is the REAL4 that its decimal reads back as: the decimal is the REAL8's
  // shortest text (a decimal of up to 7 digits reads back as the REAL8 nearest to it and is
  // that REAL8's shortest text), and the shortest judge says exactly whether a text reads back.
  EXPECT_TRUE(SetInfo(DecimalInputs).real4);
  LoadInputSet(DecimalInputs);
  for (uint32_t i = 0; i < InputCount; ++i) {
    char decimal[32];
    *std::to_chars(decimal, decimal + sizeof decimal - 1, InputReal8[i], std::chars_format::scientific).ptr = '\0';
    DecimalText digits;
    ASSERT_TRUE(ReadDecimalText(decimal, &digits)) << decimal;
    ASSERT_LE(digits.significant, 7) << decimal;
    const ShortestVerdict verdict = JudgeShortest(InputReal4[i], decimal);
    EXPECT_TRUE(verdict != ShortestVerdict::NotReadBack && verdict != ShortestVerdict::Unreadable)
        << decimal << " as REAL4 " << InputReal4[i];
  }

  for (const InputSet set : {PiInputs, ExtendedInputs}) {
    EXPECT_FALSE(SetInfo(set).real4) << SetInfo(set).name;
    LoadInputSet(set);
    for (uint32_t i = 0; i < InputCount; ++i) ASSERT_EQ(std::bit_cast<uint32_t>(InputReal4[i]), 0u);
  }
}

// On values with random significands some text of every row holds all of the group's digits;
// on every set the rows of a group agree on the most they write.
// The catalogue's routines that compare times, ours and the peers, each have a row in every
// group whose job their digits and kinds of value say, named as the catalogue names them; no
// row of another name is one of ours. Every row is a catalogue routine's. So at every count
// --digits can ask for.
TEST(CompareRows, EachRoutineOfTheCatalogueIsInTheGroupsOfItsJob) {
  std::vector<const Routine*> timed;
  for (const RoutineId id : {RoutineId::Str, RoutineId::StrExact, RoutineId::StrShortest, RoutineId::R8ToStr,
                             RoutineId::FloatToStr, RoutineId::Dwtoa})
    timed.push_back(&floatbench::RoutineOf(id));
  for (const Routine& peer : Peers) timed.push_back(&peer);
  for (const Build* build : {&Default, &AllCounts}) {
    for (uint32_t r = 0; r < build->rows.count; ++r)
      EXPECT_NE(std::find(timed.begin(), timed.end(), build->rows.rows[r].of), timed.end())
          << build->rows.rows[r].routine;
    for (const Routine* routine : timed) {
      int joined = 0;
      for (uint32_t g = 0; g < build->groups.count; ++g) {
        const GroupInfo& group = build->groups[g];
        const bool job = routine->Takes(group.values) &&
                         (group.writes == FLOATBENCH_SIGNIFICANT_DIGITS
                             ? routine->digits == DigitsRule::TakesCount ||
                                   (routine->digits == DigitsRule::Count && routine->count == group.digits)
                             : group.writes == FLOATBENCH_SHORTEST ? routine->digits == DigitsRule::Shortest
                             : group.writes == FLOATBENCH_INTEGER && routine->digits == DigitsRule::IntegerDigits);
        int rows = 0;
        for (uint32_t r = 0; r < build->rows.count; ++r) {
          const Row& row = build->rows.rows[r];
          const std::string shown = row.routine;
          const bool named = shown == routine->display || shown.rfind(std::string(routine->display) + " ", 0) == 0;
          // Peers share their libraries' names ("{fmt}" for its scientific and its shortest text).
          if (IsPeer(*routine)) {
            if (row.of == routine) {
              EXPECT_TRUE(named) << shown;
            }
          } else {
            EXPECT_EQ(named, row.of == routine) << shown;
          }
          if (row.group != g || row.of != routine) continue;
          ++rows;
          EXPECT_TRUE(routine->Takes(row.operand)) << shown;
        }
        EXPECT_EQ(rows > 0, job) << routine->display << " in " << group.name;
        joined += rows > 0;
      }
      EXPECT_GT(joined, 0) << routine->display;
    }
  }
}

// So do the rows at counts that pass their count at run time.
TEST(CompareRows, EveryRowOfAGroupWritesTheGroupsDigits) {
  for (const Build* build : {&Default, &AtRunTime})
  for (const InputSet set : BuiltInSets) {
    LoadInputSet(set);
    int most[GroupsMax];
    for (int& count : most) count = -1;
    for (uint32_t r = 0; r < build->rows.count; ++r) {
      const Row& row = build->rows.rows[r];
      if (!Feeds(set, build->groups, row)) continue;
      SCOPED_TRACE(std::string(SetInfo(set).name) + ": " + row.routine);
      const Accuracy accuracy = CheckRow(row);
      EXPECT_EQ(accuracy.texts, InputDistinct);
      if (most[row.group] < 0) most[row.group] = accuracy.digitsWritten;
      EXPECT_EQ(accuracy.digitsWritten, most[row.group]);
      const int digits = build->groups[row.group].digits;
      if (digits > 0 && set != DecimalInputs) {
        EXPECT_EQ(accuracy.digitsWritten, digits);
      }
    }
  }
}

// Str$ (which rounds half up) and double-conversion's precision entry round an exact tie away
// from zero; REAL4 values hold such ties often (CompareRows.TiesOfReal4AreRoundedAwayFromZeroBy).
bool RoundsTiesAway(const Row& row) {
  const std::string routine = row.routine;
  return row.operand == ValueType::Real4 &&
         (routine.rfind("Str$ ", 0) == 0 || routine.rfind("double-conversion ToPrecision", 0) == 0);
}

// The peers are exact conversions: every text of theirs is judged right, on every set. (This
// also holds the judge to the peers' own shortest texts.)
TEST(CompareRows, EveryPeerTextIsJudgedRight) {
  for (const Build* build : {&Default, &AtRunTime})
  for (const InputSet set : BuiltInSets) {
    LoadInputSet(set);
    for (uint32_t r = 0; r < build->rows.count; ++r) {
      const Row& row = build->rows.rows[r];
      if (!Feeds(set, build->groups, row) || !IsExact(row) || RoundsTiesAway(row)) continue;
      const Accuracy accuracy = CheckRow(row);
      EXPECT_EQ(accuracy.correct, accuracy.texts)
          << SetInfo(set).name << ": " << row.routine << " worst " << accuracy.worstText << " against "
          << accuracy.worstReference << " for " << accuracy.worstInput;
    }
  }
  // On the ties and near-ties too, at every count of every type, where the judge's references
  // round halfway to even, as the peers do; but double-conversion's ToPrecision rounds an exact
  // tie away from zero, so that it is wrong on about half the ties, and only there.
  for (const InputSet set : PerGroupSets)
    for (uint32_t g = 0; g < AllCounts.groups.count; ++g) {
      const GroupInfo& group = AllCounts.groups[g];
      if (!FeedsGroup(set, group.values, group.digits)) continue;
      LoadGroupInputs(set, group.values, group.digits);
      for (uint32_t r = 0; r < AllCounts.rows.count; ++r) {
        const Row& row = AllCounts.rows.rows[r];
        if (row.group != g || !IsExact(row)) continue;
        SCOPED_TRACE(std::string(SetInfo(set).name) + ", " + group.name + ": " + row.routine);
        const Accuracy accuracy = CheckRow(row);
        EXPECT_EQ(accuracy.texts, InputDistinct);
        if (set == TieInputs && std::strstr(row.routine, "ToPrecision") != nullptr) {
          EXPECT_GT(CorrectShare(accuracy), 0.4);
          EXPECT_LT(CorrectShare(accuracy), 0.6);
          continue;
        }
        EXPECT_EQ(accuracy.correct, accuracy.texts) << " worst " << accuracy.worstText << " against "
                                                    << accuracy.worstReference << " for " << accuracy.worstInput;
      }
    }
}

// Each wrong text of Str$ and of double-conversion's precision entry on REAL4 values is one unit
// off, away from zero, on a value that is a halfway point of the group's digits: its exact
// expansion (the first 30 digits of it) is one digit longer, a 5. They round such ties away
// from zero, not to even, at the default counts and at one passed at run time.
TEST(CompareRows, TiesOfReal4AreRoundedAwayFromZeroBy) {
  int rows = 0, wrong = 0;
  for (const Build* build : {&Default, &AtRunTime})
  for (const InputSet set : {RandomInputs, MagnitudeInputs, DecimalInputs}) {
    LoadInputSet(set);
    for (uint32_t r = 0; r < build->rows.count; ++r) {
      const Row& row = build->rows.rows[r];
      if (!RoundsTiesAway(row)) continue;
      ++rows;
      const int digits = row.digits;
      for (uint32_t i = 0; i < InputDistinct; ++i) {
        ClearTexts();
        const std::string text = row.text(row, i);
        char reference[48];
        const uint64_t error = JudgeText(row, i, text.c_str(), reference);
        if (error == 0) continue;
        ++wrong;
        SCOPED_TRACE(std::string(row.routine) + ": " + text + " for " + reference);
        EXPECT_EQ(error, 1u);
        DecimalText written, right, exact;
        char expansion[48];
        ReferenceText(InputReal4[i], 30, expansion);
        ASSERT_TRUE(ReadDecimalText(text.c_str(), &written) && ReadDecimalText(reference, &right) &&
                    ReadDecimalText(expansion, &exact));
        EXPECT_EQ(exact.significant, digits + 1) << expansion;
        EXPECT_EQ(exact.digits[digits], '5') << expansion;
        // Away from zero: the written magnitude is the larger of the two.
        const auto padded = [digits](const DecimalText& decimal) {
          return std::string(decimal.digits, static_cast<std::size_t>(std::min(decimal.written, digits))) +
                 std::string(static_cast<std::size_t>(std::max(digits - decimal.written, 0)), '0');
        };
        EXPECT_TRUE(written.exponent > right.exponent ||
                    (written.exponent == right.exponent && padded(written) > padded(right)));
      }
    }
  }
  // Str$ and double-conversion at 6, 9 and 7 digits on each set.
  EXPECT_EQ(rows, 3 * 3 * (1 + FLOATBENCH_HAVE_DOUBLE_CONVERSION));
  EXPECT_GT(wrong, 0);
}

// At counts without loops of their own the count reaches the routine at run time: Str$ and
// StrExact write the group's digits, each text right, on every set (Str$ on REAL4 but for the
// ties it rounds away from zero, which CompareRows.TiesOfReal4AreRoundedAwayFromZeroBy shows).
TEST(CompareRows, OurRoutinesAtACountPassedAtRunTimeAreRight) {
  int rows = 0;
  for (const InputSet set : BuiltInSets) {
    LoadInputSet(set);
    for (uint32_t r = 0; r < AtRunTime.rows.count; ++r) {
      const Row& row = AtRunTime.rows.rows[r];
      if (!Feeds(set, AtRunTime.groups, row) || IsPeer(*row.of) || RoundsTiesAway(row)) continue;
      ++rows;
      const Accuracy accuracy = CheckRow(row);
      EXPECT_EQ(accuracy.correct, accuracy.texts)
          << SetInfo(set).name << ": " << row.routine << " worst " << accuracy.worstText << " against "
          << accuracy.worstReference << " for " << accuracy.worstInput;
    }
  }
  EXPECT_GT(rows, 0);
}

// Str$'s format letter for a count: 1 to 9 as digits, 10 to 19 as A to J.
std::string FormatOf(int digits) {
  return std::string("\"%") + char(digits < 10 ? '0' + digits : 'A' + digits - 10) + "f\"";
}

// The rows of a group of `digits` REAL8, REAL10 or REAL4 values, in table order, as the rules
// of the kinds say: Str$, StrExact and StrExact fast with the count's format (on REAL10 also in
// the REAL8 groups up to 15 digits), FloatToStr at 7, R8ToStr at 15, then the peers with the
// count written into their names; at 6 abseil's StrCat.
std::vector<std::string> DigitGroupRows(int digits, ValueType values) {
  const std::string format = FormatOf(digits), point = std::to_string(digits - 1);
  const bool real8 = values == ValueType::Real8;
  std::vector<std::string> rows;
  if (values == ValueType::Real4) {
    for (const char* routine : {"Str$ ", "StrExact ", "StrExact fast "}) rows.push_back(routine + format + " REAL4");
    rows.push_back("snprintf \"%." + point + "e\" float");
    rows.push_back("std::to_chars scientific " + point + " float");
    if (FLOATBENCH_HAVE_FMT) rows.push_back("{fmt} \"{:." + point + "e}\" float");
    if (FLOATBENCH_HAVE_DOUBLE_CONVERSION)
      rows.push_back("double-conversion ToPrecision(" + std::to_string(digits) + ") float");
    if (FLOATBENCH_HAVE_ABSL && digits == 6) rows.push_back("absl::StrCat float");
    return rows;
  }
  for (const char* routine : {"Str$ ", "StrExact ", "StrExact fast "}) {
    if (!real8 || digits <= 15) rows.push_back(routine + format + " REAL10");
    if (real8) rows.push_back(routine + format + " REAL8");
  }
  if (real8) {
    if (digits == 7) rows.push_back("FloatToStr");
    if (digits == 15) rows.push_back("R8ToStr");
    rows.push_back("snprintf \"%." + point + "e\"");
    rows.push_back("std::to_chars scientific " + point);
    if (FLOATBENCH_HAVE_FMT) rows.push_back("{fmt} \"{:." + point + "e}\"");
    if (FLOATBENCH_HAVE_DOUBLE_CONVERSION) rows.push_back("double-conversion ToPrecision(" + std::to_string(digits) + ")");
    if (FLOATBENCH_HAVE_ABSL) rows.push_back("absl::SNPrintF \"%." + point + "e\"");
    if (FLOATBENCH_HAVE_ABSL && digits == 6) rows.push_back("absl::StrCat");
  } else {
    rows.push_back("snprintf \"%." + point + "Le\"");
    rows.push_back("std::to_chars scientific " + point + " long double");
    if (FLOATBENCH_HAVE_FMT) rows.push_back("{fmt} \"{:." + point + "e}\" long double");
    if (FLOATBENCH_HAVE_ABSL) rows.push_back("absl::SNPrintF \"%." + point + "Le\"");
  }
  return rows;
}

std::vector<std::string> RowsOfGroup(const Build& build, uint32_t group) {
  std::vector<std::string> rows;
  for (uint32_t r = 0; r < build.rows.count; ++r)
    if (build.rows.rows[r].group == group) rows.push_back(build.rows.rows[r].routine);
  return rows;
}

// Every count from 1 to 19 makes a group of each real type, named by its count, in increasing
// count, with the rows each kind's rule gives it and snprintf's row as the reference; the
// shortest and integer groups stand between and after them as by default.
TEST(CompareRows, EveryCountMakesItsGroupsOfTheRowsTheKindsSay) {
  std::vector<std::string> names, expected;
  for (uint32_t g = 0; g < AllCounts.groups.count; ++g) names.push_back(AllCounts.groups[g].name);
  for (int digits = 1; digits <= 19; ++digits) expected.push_back(std::to_string(digits) + (digits == 1 ? " digit" : " digits"));
  expected.insert(expected.end(), {"shortest", "integers"});
  for (int digits = 1; digits <= 19; ++digits)
    expected.push_back(std::to_string(digits) + (digits == 1 ? " digit" : " digits") + ", x87 extended");
  expected.push_back("shortest, x87 extended");
  for (int digits = 1; digits <= 9; ++digits)
    expected.push_back(std::to_string(digits) + (digits == 1 ? " digit" : " digits") + ", REAL4");
  expected.push_back("shortest, REAL4");
  ASSERT_EQ(names, expected);

  std::vector<std::string> shortest = {"StrShortest REAL8", "std::to_chars scientific shortest"};
  if (FLOATBENCH_HAVE_FMT) shortest.push_back("{fmt} \"{}\"");
  if (FLOATBENCH_HAVE_DOUBLE_CONVERSION) shortest.push_back("double-conversion ToShortest");
  if (FLOATBENCH_HAVE_DRAGONBOX) shortest.push_back("Dragonbox to_chars");
  std::vector<std::string> extendedShortest = {"StrShortest REAL10", "std::to_chars shortest long double"};
  if (FLOATBENCH_HAVE_FMT) extendedShortest.push_back("{fmt} \"{}\" long double");
  std::vector<std::string> real4Shortest = {"StrShortest REAL4", "std::to_chars scientific shortest float"};
  if (FLOATBENCH_HAVE_FMT) real4Shortest.push_back("{fmt} \"{}\" float");
  if (FLOATBENCH_HAVE_DOUBLE_CONVERSION) real4Shortest.push_back("double-conversion ToShortestSingle");
  if (FLOATBENCH_HAVE_DRAGONBOX) real4Shortest.push_back("Dragonbox to_chars float");
  for (uint32_t g = 0; g < AllCounts.groups.count; ++g) {
    const GroupInfo& group = AllCounts.groups[g];
    SCOPED_TRACE(group.name);
    const uint32_t reference = ReferenceRow(AllCounts.rows, static_cast<Group>(g));
    if (group.writes == FLOATBENCH_SIGNIFICANT_DIGITS) {
      const std::vector<std::string> rows = DigitGroupRows(group.digits, group.values);
      EXPECT_EQ(RowsOfGroup(AllCounts, g), rows);
      ASSERT_LT(reference, AllCounts.rows.count);
      EXPECT_EQ(std::string(AllCounts.rows.rows[reference].routine).rfind("snprintf \"%.", 0), 0u)
          << AllCounts.rows.rows[reference].routine;
    } else if (group.writes == FLOATBENCH_INTEGER) {
      EXPECT_EQ(RowsOfGroup(AllCounts, g), (std::vector<std::string>{"dwtoa", "snprintf \"%d\"", "std::to_chars int"}));
      ASSERT_LT(reference, AllCounts.rows.count);
      EXPECT_STREQ(AllCounts.rows.rows[reference].routine, "snprintf \"%d\"");
    } else {
      EXPECT_EQ(RowsOfGroup(AllCounts, g), group.values == ValueType::Real8    ? shortest
                                           : group.values == ValueType::Real10 ? extendedShortest
                                                                               : real4Shortest);
      EXPECT_EQ(reference, AllCounts.rows.count);  // snprintf writes no shortest text
    }
  }
}

// The default groups are those of today, in their order; each of their rows has a timed loop
// of its own, made for its count. A count without one passes the count at run time: the rows
// of a kind at 10 and 12 digits share its loop, which is none of the loops of 7 or 15.
TEST(CompareRows, TheDefaultCountsKeepLoopsOfTheirOwn) {
  std::vector<std::string> names;
  for (uint32_t g = 0; g < BuildGroups.count; ++g) names.push_back(BuildGroups[g].name);
  EXPECT_EQ(names, (std::vector<std::string>{"7 digits", "15 digits", "17 digits", "18 digits", "19 digits",
                                             "shortest", "integers", "18 digits, x87 extended",
                                             "19 digits, x87 extended", "shortest, x87 extended",
                                             "6 digits, REAL4", "9 digits, REAL4", "shortest, REAL4"}));
  for (uint32_t r = 0; r < BuildRows.count; ++r)
    for (uint32_t other = 0; other < r; ++other)
      EXPECT_NE(BuildRows.rows[r].sample, BuildRows.rows[other].sample)
          << BuildRows.rows[r].routine << " and " << BuildRows.rows[other].routine;

  const Build build = BuildOf({CountBit(7) | CountBit(10) | CountBit(12) | CountBit(15), 0, 0});
  const auto rowsOf = [&build](int digits) {
    std::vector<const Row*> rows;
    for (uint32_t r = 0; r < build.rows.count; ++r)
      if (build.groups[build.rows.rows[r].group].digits == digits &&
          build.groups[build.rows.rows[r].group].values == ValueType::Real8)
        rows.push_back(&build.rows.rows[r]);
    return rows;
  };
  const std::vector<const Row*> ten = rowsOf(10), twelve = rowsOf(12), seven = rowsOf(7), fifteen = rowsOf(15);
  ASSERT_EQ(ten.size(), twelve.size());
  for (size_t k = 0; k < ten.size(); ++k) {
    SCOPED_TRACE(std::string(ten[k]->routine) + " and " + twelve[k]->routine);
    EXPECT_EQ(ten[k]->sample, twelve[k]->sample);
    EXPECT_EQ(ten[k]->digits, 10);
    EXPECT_EQ(twelve[k]->digits, 12);
    for (const Row* fixed : seven) EXPECT_NE(ten[k]->sample, fixed->sample) << fixed->routine;
    for (const Row* fixed : fifteen) EXPECT_NE(ten[k]->sample, fixed->sample) << fixed->routine;
  }
  EXPECT_STREQ(ten[0]->format, "%Af");
  EXPECT_STREQ(twelve[0]->format, "%Cf");
}

// Rivals that print wrong texts, each as a row of the 7-digit group would.
char BrokenText[64];
const char* TruncatesTheLastDigit(const LoopInput&, uint32_t i) {
  char longer[64];
  std::snprintf(longer, sizeof longer, "%.7e", InputReal8[i]);
  const char* exponent = std::strchr(longer, 'e');
  std::snprintf(BrokenText, sizeof BrokenText, "%.*s%s", static_cast<int>(exponent - longer - 1), longer, exponent);
  return BrokenText;
}
const char* OneDigitShort(const LoopInput&, uint32_t i) {
  std::snprintf(BrokenText, sizeof BrokenText, "%.5e", InputReal8[i]);
  return BrokenText;
}
const char* ScaledAPartPerMillionUp(const LoopInput&, uint32_t i) {
  std::snprintf(BrokenText, sizeof BrokenText, "%.6e", InputReal8[i] * (1 + 1e-6));
  return BrokenText;
}
const char* LosesTheSign(const LoopInput&, uint32_t i) {
  std::snprintf(BrokenText, sizeof BrokenText, "%.6e", std::fabs(InputReal8[i]));
  return BrokenText;
}
const char* PrintsGarbage(const LoopInput&, uint32_t) { return "3.14159x"; }
const char* PrintsNothing(const LoopInput&, uint32_t) { return ""; }

TEST(CompareRows, ABrokenRivalShowsALowAccuracy) {
  struct Case {
    const char* name;
    const char* (*text)(const LoopInput&, uint32_t);
    double shareAbove, shareBelow;
    uint64_t worst;  // the least worst error it must show
  };
  const Case cases[] = {
      {"truncates the last digit", TruncatesTheLastDigit, 0.3, 0.7, 1},
      {"one digit short", OneDigitShort, 0.05, 0.15, 5},
      {"scaled a part per million up", ScaledAPartPerMillionUp, -1, 0.1, 5},
      {"loses the sign", LosesTheSign, 0.4, 0.6, FarOff},
      {"prints garbage", PrintsGarbage, -1, 0.0001, Unreadable},
      {"prints nothing", PrintsNothing, -1, 0.0001, Unreadable},
  };
  LoadInputSet(RandomInputs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Row broken = BuildRows.rows[FindRow("snprintf \"%.6e\"")];  // a row of the 7-digit group
    std::snprintf(broken.routine, sizeof broken.routine, "%s", c.name);
    broken.text = c.text;
    const Accuracy accuracy = CheckRow(broken);
    EXPECT_EQ(accuracy.texts, InputCount);
    EXPECT_GT(CorrectShare(accuracy), c.shareAbove);
    EXPECT_LT(CorrectShare(accuracy), c.shareBelow);
    EXPECT_GE(accuracy.worstSteps, c.worst);
    EXPECT_STRNE(accuracy.worstText, accuracy.worstReference);
  }
}

// A zero is right in any form that reads as zero, of either sign; anything else is wrong.
TEST(CompareRows, ZeroIsRightWrittenAsAnyZero) {
  LoadInputSet(RandomInputs);
  InputReal8[0] = -0.0;
  const Row& str = BuildRows.rows[1];  // Str$ "%7f" REAL8
  ASSERT_STREQ(str.routine, "Str$ \"%7f\" REAL8");
  char reference[48];
  for (const char* zero : {"0.0", "0e+00", "-0.000000e+00", "0", "-0"})
    EXPECT_EQ(JudgeText(str, 0, zero, reference), 0u) << zero;
  EXPECT_EQ(JudgeText(str, 0, "1e-300", reference), FarOff);
  EXPECT_EQ(JudgeText(str, 0, "nothing", reference), Unreadable);
  // Str$ itself writes "0.0" for it.
  ClearTexts();
  const char* text = str.text(str, 0);
  EXPECT_STREQ(text, "0.0");
  EXPECT_EQ(JudgeText(str, 0, text, reference), 0u);
}

// The shortest group's right text is the fewest digits that read back, the closest of those;
// more digits, fewer that do not read back, or a farther text of as many are wrong.
TEST(CompareRows, TheShortestTextIsTheFewestDigitsThatReadBack) {
  LoadInputSet(PiInputs);
  uint32_t shortest = 0;  // the first row of the REAL8 shortest group
  while (shortest < BuildRows.count &&
         (BuildRows.rows[shortest].writes != FLOATBENCH_SHORTEST || BuildRows.rows[shortest].operand != ValueType::Real8))
    ++shortest;
  ASSERT_LT(shortest, BuildRows.count);
  char reference[48];
  EXPECT_EQ(JudgeText(BuildRows.rows[shortest], 0, "3.141592653589793", reference), 0u);
  EXPECT_STREQ(reference, "3.141592653589793e+00");
  // A wrong text is named by the rule it breaks, as the shortest judge says.
  EXPECT_EQ(JudgeText(BuildRows.rows[shortest], 0, "3.1415926535897931", reference), NotShortest);
  EXPECT_EQ(JudgeText(BuildRows.rows[shortest], 0, "3.14159265358979", reference), NotReadBack);
  EXPECT_EQ(JudgeText(BuildRows.rows[shortest], 0, "pi", reference), Unreadable);
  InputReal8[0] = 4.9406564584124654e-324;  // the least subnormal: 4e-324 reads back too
  EXPECT_EQ(JudgeText(BuildRows.rows[shortest], 0, "5e-324", reference), 0u);
  EXPECT_EQ(JudgeText(BuildRows.rows[shortest], 0, "4e-324", reference), NotClosest);
}

// So is the REAL4 shortest group's, by the REAL4's own neighbours.
TEST(CompareRows, TheShortestReal4TextIsTheFewestDigitsThatReadBackAsTheReal4) {
  LoadInputSet(RandomInputs);
  const Row& shortest = BuildRows.rows[FindRow("StrShortest REAL4")];
  ASSERT_EQ(shortest.writes, FLOATBENCH_SHORTEST);
  struct Case {
    float value;
    const char* text;
    uint64_t error;
  };
  const Case cases[] = {
      {3.14159274f, "3.1415927", 0},  // pi rounded to a REAL4
      {3.14159274f, "3.14159274", NotShortest},
      {3.14159274f, "3.141592653589793", NotShortest},  // a REAL8's pi reads back as it too
      {3.14159274f, "3.141593", NotReadBack},
      {1.0e-45f, "1e-45", 0},  // the least subnormal, 1.4e-45: 2e-45 reads back too
      {1.0e-45f, "2e-45", NotClosest},
      {-0.1f, "-0.1", 0},
      {-0.1f, "0.1", NotReadBack},
  };
  for (const Case& c : cases) {
    InputReal4[0] = c.value;
    char reference[48];
    EXPECT_EQ(JudgeText(shortest, 0, c.text, reference), c.error) << c.text;
  }
}

// The x87 shortest group judges REAL10 texts: the x87 unit's pi
// (3.14159265358979323851280895...) needs 20 digits; its REAL10 neighbours lie 2^-62 away, so a
// text within 2^-63 of it reads back.
TEST(CompareRows, TheX87ShortestGroupJudgesTheFewestDigitsOfAReal10) {
  LoadInputSet(PiInputs);
  const Row* shortest = nullptr;
  for (uint32_t r = 0; r < BuildRows.count && shortest == nullptr; ++r)
    if (BuildRows.rows[r].writes == FLOATBENCH_SHORTEST && BuildRows.rows[r].operand == ValueType::Real10)
      shortest = &BuildRows.rows[r];
  ASSERT_NE(shortest, nullptr);
  EXPECT_STREQ(BuildGroups[shortest->group].name, "shortest, x87 extended");
  char reference[48];
  EXPECT_EQ(JudgeText(*shortest, 0, "3.1415926535897932385", reference), 0u);
  EXPECT_STREQ(reference, "3.1415926535897932385e+00");
  // Wrong texts are shown beside the right one, named by the rule they break.
  EXPECT_EQ(JudgeText(*shortest, 0, "3.14159265358979323851", reference), NotShortest);
  EXPECT_STREQ(reference, "3.1415926535897932385e+00");
  EXPECT_EQ(JudgeText(*shortest, 0, "3.1415926535897932386", reference), NotClosest);
  EXPECT_EQ(JudgeText(*shortest, 0, "3.1415926535897932384", reference), NotReadBack);
  EXPECT_EQ(JudgeText(*shortest, 0, "3.141592653589793", reference), NotReadBack);  // REAL8's pi
  // The row's own texts are right on every set that feeds it.
  for (const InputSet set : BuiltInSets) {
    if (!Feeds(set, BuildGroups, *shortest)) continue;
    LoadInputSet(set);
    const Accuracy accuracy = CheckRow(*shortest);
    EXPECT_EQ(accuracy.correct, accuracy.texts) << SetInfo(set).name << ": " << accuracy.worstText;
  }
}

// Integers are judged on all their digits.
TEST(CompareRows, AnIntegerTextMustHoldAllItsDigits) {
  LoadInputSet(MagnitudeInputs);
  InputInteger[0] = -2147483647 - 1;
  const Row* dwtoa = nullptr;
  for (uint32_t r = 0; r < BuildRows.count; ++r)
    if (std::strcmp(BuildRows.rows[r].routine, "dwtoa") == 0) dwtoa = &BuildRows.rows[r];
  ASSERT_NE(dwtoa, nullptr);
  char reference[48];
  EXPECT_EQ(JudgeText(*dwtoa, 0, "-2147483648", reference), 0u);
  EXPECT_EQ(JudgeText(*dwtoa, 0, "-2147483647", reference), 1u);
  // A digit short is a power of ten off: 9 * 10^9 steps of ten digits, and 8 more.
  EXPECT_EQ(JudgeText(*dwtoa, 0, "-214748364", reference), 9000000008u);
  EXPECT_EQ(JudgeText(*dwtoa, 0, "-2.147484e+09", reference), 352u);  // judged on all ten digits
  EXPECT_EQ(JudgeText(*dwtoa, 0, "2147483648", reference), FarOff);
}

// The quantiles of Student's t for a two-sided 95 % interval, as the tables give them.
TEST(CompareStatistics, StudentT975MatchesTheTables) {
  const struct {
    uint32_t freedom;
    double t;
  } cases[] = {{1, 12.706}, {2, 4.303}, {4, 2.776}, {9, 2.262}, {29, 2.045}, {60, 2.000}, {99, 1.984}};
  for (const auto& c : cases) EXPECT_NEAR(StudentT975(c.freedom), c.t, 0.0006) << c.freedom;
}

TEST(CompareStatistics, RepetitionsGiveTheirMeanDeviationAndInterval) {
  static compare::Run run;
  run.repetitions = 3;
  const int32_t cycles[] = {100, 110, 120};
  const int32_t medians[] = {104, 112, 125};
  const int32_t minimums[] = {90, -3, 95};
  const uint32_t accepted[] = {900, 380, 600};
  for (uint32_t r = 0; r < 3; ++r) run.figures[r][RandomInputs][0] = {cycles[r], medians[r], minimums[r], accepted[r]};
  const Summary summary = Summarise(run, RandomInputs, 0);
  EXPECT_DOUBLE_EQ(summary.cycles, 110);
  EXPECT_DOUBLE_EQ(summary.deviation, 10);
  EXPECT_NEAR(summary.high - summary.cycles, 4.302653 * 10 / std::sqrt(3.0), 0.0001);
  EXPECT_NEAR(summary.cycles - summary.low, 4.302653 * 10 / std::sqrt(3.0), 0.0001);
  EXPECT_EQ(summary.median, 112);
  EXPECT_EQ(summary.minimum, -3);
  EXPECT_EQ(summary.accepted, 380u);
  run.repetitions = 1;
  const Summary one = Summarise(run, RandomInputs, 0);
  EXPECT_DOUBLE_EQ(one.cycles, 100);
  EXPECT_EQ(one.median, 104);
  EXPECT_EQ(one.minimum, 90);
}

// Samples whose eleventh smallest is below zero (a calibration loop stretched by other work)
// leave the robust figure nothing to accept: the median stands in, and every table marks it "~"
// where one that rests on few samples gets "*" (the chart marks it by the same rule).
TEST(CompareStatistics, AFigureWithNoAcceptedSampleIsTheMedianMarked) {
  int32_t samples[SampleCount];
  for (uint32_t k = 0; k < SampleCount; ++k) samples[k] = k < 20 ? -40 : 300 + int32_t(k % 7);
  const Figures none = Reduce(samples);
  EXPECT_EQ(none.accepted, 0u);
  EXPECT_EQ(none.cycles, none.median);
  EXPECT_GT(none.cycles, 0);
  for (uint32_t k = 0; k < SampleCount; ++k) samples[k] = 300 + int32_t(k % 7);
  const Figures all = Reduce(samples);
  EXPECT_EQ(all.accepted, SampleCount - 10);
  EXPECT_EQ(all.cycles, 303);

  static compare::Run run;
  run.measured[RandomInputs] = true;
  run.selected[RandomInputs][0] = run.selected[RandomInputs][1] = true;
  ASSERT_EQ(run.row(0).group, run.row(1).group);
  run.figures[0][RandomInputs][0] = none;
  run.figures[0][RandomInputs][1] = {500, 500, 480, 200};
  const auto written = [&](void (*write)(std::FILE*, const compare::Run&)) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&text, &size);
    write(stream, run);
    std::fclose(stream);
    const std::string said = text;
    std::free(text);
    return said;
  };
  const std::string table = written(PrintTable);
  const std::string markdown = written(WriteMarkdown);
  const std::string median = std::to_string(none.median);
  char line[192];
  std::snprintf(line, sizeof line, "  %-40s %7d~ ", run.row(0).routine, none.median);
  EXPECT_NE(table.find(line), std::string::npos) << table;
  std::snprintf(line, sizeof line, "  %-40s     500* ", run.row(1).routine);
  EXPECT_NE(table.find(line), std::string::npos) << table;
  EXPECT_NE(markdown.find("| " + median + "~ |"), std::string::npos) << markdown;
  EXPECT_NE(markdown.find("| 500\\* |"), std::string::npos) << markdown;  // "*" escaped
}

// A row whose figures vary across the repetitions by more than 5 % of their mean is named with
// its set and group, and what to do; within 5 % nothing is said.
TEST(CompareStatistics, AGroupThatVariesAcrossRepetitionsIsNamed) {
  static compare::Run run;
  const uint32_t first = 0;  // and another row of its group
  uint32_t second = 1;
  while (second < run.table.count && run.row(second).group != run.row(first).group) ++second;
  ASSERT_LT(second, run.table.count);
  const auto warning = [&](const int32_t (&steady)[3], const int32_t (&varying)[3]) {
    run.repetitions = 3;
    run.measured[RandomInputs] = true;
    run.selected[RandomInputs][first] = run.selected[RandomInputs][second] = true;
    for (uint32_t r = 0; r < 3; ++r) {
      run.figures[r][RandomInputs][first] = {steady[r], steady[r], steady[r], 990};
      run.figures[r][RandomInputs][second] = {varying[r], varying[r], varying[r], 990};
    }
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&text, &size);
    const bool warned = WarnOfVariation(stream, run);
    std::fclose(stream);
    const std::string said = text;
    std::free(text);
    EXPECT_EQ(warned, !said.empty());
    return said;
  };
  // sd 20 on a mean of 100: 20 %.
  EXPECT_EQ(warning({100, 100, 100}, {100, 120, 80}),
            std::string("floatbench compare: inputs random, group ") + run.group(run.row(first).group).name +
                ": the figures of '" + run.row(second).routine +
                "' vary by 20.0 % of their mean across the 3 repetitions (more than 5 %): read its ratios with "
                "care; pin the run to one idle core (taskset -c 2 floatbench compare ...) or give more "
                "--repetitions\n");
  EXPECT_EQ(warning({100, 102, 98}, {200, 204, 196}), "");  // 2 %
}

}  // namespace
