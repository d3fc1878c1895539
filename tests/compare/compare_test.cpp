// `floatbench compare` as a person runs it, apart from the shared run on pi: the input sets and
// files it measures, the rows it selects, its repetitions, its measured loops, its help, and its
// answers to bad command lines, paths, outputs and interruptions. Runs that are timed keep to
// a few fast rows (--filter).
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/catalogue.h"
#include "tests/compare/groups_of_this_build.h"
#include "tests/support/readers.h"
#include "tests/support/measured_loops.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

using namespace compare_test;
using namespace readers;

namespace {

// One instantiation of the measurement block per loop of the catalogue's kinds of row made for
// one count (every row of the default groups has one, which CompareRows.TheDefaultCountsKeep
// LoopsOfTheirOwn checks) and one for the index step; one per kind of row that takes its count
// at run time (for the other counts), and one for the plugins' rows: each with both loop heads
// at 16 bytes, the calibration loop empty, the routine called right in the measured loop. The
// index step calls nothing, so only its count is checked.
TEST(Compare, EveryRowHasItsOwnMeasuredLoop) {
  std::set<void (*)(const floatbench::LoopInput&, int32_t*, uint32_t)> madeForACount, takingTheCount;
  using floatbench::Routine;
  for (const std::span<const Routine> routines : {std::span<const Routine>(floatbench::Routines), floatbench::Peers})
    for (const Routine& routine : routines)
      for (const floatbench::TimedKind& kind : routine.kinds) {
        if (routine.digits != floatbench::DigitsRule::TakesCount) madeForACount.insert(kind.any.sample);
        else takingTheCount.insert(kind.any.sample);
        for (const floatbench::Loop& loop : kind.loops) madeForACount.insert(loop.sample);
      }
  size_t rows = 0;
  for (const BuildGroup& group : GroupsOfThisBuild()) rows += group.routines.size();
  ASSERT_GE(madeForACount.size(), rows);
  // The catalogue's loops (catalogue/loops.h), and compare's own for the plugins' rows.
  const std::string loops = "floatbench::(anonymous namespace)::";
  const std::vector<MeasuredFunction> fixed = MeasuredFunctions(loops + "SampleRow<");
  EXPECT_EQ(fixed.size(), madeForACount.size() + 1);
  const std::vector<MeasuredFunction> atCount = MeasuredFunctions(loops + "SampleAtCount<");
  EXPECT_EQ(atCount.size(), takingTheCount.size());
  const std::vector<MeasuredFunction> plugin =
      MeasuredFunctions("floatbench::compare::(anonymous namespace)::SampleRowCall<");
  EXPECT_EQ(plugin.size(), 1u);
  std::vector<MeasuredFunction> functions = fixed;
  functions.insert(functions.end(), atCount.begin(), atCount.end());
  functions.insert(functions.end(), plugin.begin(), plugin.end());
  for (const MeasuredFunction& function : functions) {
    if (function.name.find("::IndexOnly>") != std::string::npos) continue;
    ASSERT_EQ(function.loops.size(), 2u) << function.name;
    for (const MeasuredLoop& loop : function.loops)
      EXPECT_EQ(loop.head % 16, 0u) << function.name;
    EXPECT_FALSE(function.loops[0].holdsCall) << function.name;
    EXPECT_TRUE(function.loops[1].holdsCall) << function.name;
  }
}

Json ParsedJson(const std::string& text) {
  Json document;
  EXPECT_TRUE(JsonReader(text).Read(&document)) << text;
  return document;
}

std::vector<std::string> RoutinesOf(const Json& inputSet) {
  std::vector<std::string> routines;
  for (const Json& group : inputSet["groups"].items)
    for (const Json& row : group["rows"].items) routines.push_back(row["routine"].text);
  return routines;
}

// --json - writes the file to standard output; the table then goes to standard error.
TEST(Compare, ChoosesTheInputSetAndTheRows) {
  const ProgramResult result = RunProgram(
      {FLOATBENCH_BINARY, "compare", "--inputs", "random", "--filter", "^dwtoa$|scientific 6$", "--json", "-"});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  const Json document = ParsedJson(result.output);
  ASSERT_EQ(document["inputSets"].items.size(), 1u);
  const Json& random = document["inputSets"].items[0];
  EXPECT_EQ(random["inputs"].text, "random");
  EXPECT_EQ(document["context"]["options"]["filter"].text, "^dwtoa$|scientific 6$");
  EXPECT_EQ(document["context"]["options"]["json"].text, "-");
  EXPECT_EQ(document["context"]["options"]["inputs"].text, "random");
  // The rows found, and the snprintf row of each of their groups for the ratios.
  std::vector<std::string> routines = RoutinesOf(random);
  std::sort(routines.begin(), routines.end());
  EXPECT_EQ(routines, (std::vector<std::string>{"dwtoa", "snprintf \"%.6e\"", "snprintf \"%d\"",
                                                "std::to_chars scientific 6"}));
  for (const Json& group : random["groups"].items)
    for (const Json& row : group["rows"].items) {
      EXPECT_EQ(row["texts"].number, 1024) << row["routine"].text;
      EXPECT_EQ(row["correct"].number, 1024) << row["routine"].text;
      EXPECT_EQ(row["ratio"].kind, Json::Number) << row["routine"].text;
    }
  EXPECT_NE(result.errorOutput.find("\ninputs random: "), std::string::npos) << result.errorOutput;
  EXPECT_NE(result.errorOutput.find("\n  dwtoa "), std::string::npos) << result.errorOutput;
  EXPECT_EQ(result.errorOutput.find("\ninputs pi: "), std::string::npos);
}

// --digits names the groups of both real types, in increasing count whatever the list's order;
// their rows pass the count at run time, and Str$'s and StrExact's texts are all right there.
TEST(Compare, DigitsMakeTheGroupsOfTheirCounts) {
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "compare", "--digits", "12,10", "--inputs", "random",
                                           "--filter", "^Str(\\$|Exact) ", "--json", "-"});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  const Json document = ParsedJson(result.output);
  EXPECT_EQ(document["context"]["options"]["digits"].text, "12,10");
  ASSERT_EQ(document["inputSets"].items.size(), 1u);
  std::vector<std::string> groups, routines;
  for (const Json& group : document["inputSets"].items[0]["groups"].items) {
    groups.push_back(group["group"].text);
    const int digits = static_cast<int>(group["digits"].number);
    const char letter = digits == 10 ? 'A' : 'C';
    for (const Json& row : group["rows"].items) {
      const std::string& routine = row["routine"].text;
      routines.push_back(group["group"].text + ": " + routine);
      EXPECT_EQ(row["texts"].number, 1024) << routine;
      EXPECT_EQ(row["correct"].number, 1024) << routine;
      EXPECT_EQ(row["digitsWritten"].number, digits) << routine;
      if (routine.rfind("snprintf", 0) == 0) continue;
      EXPECT_NE(routine.find(std::string("\"%") + letter + "f\""), std::string::npos) << routine;
    }
  }
  EXPECT_EQ(groups, (std::vector<std::string>{"10 digits", "12 digits", "10 digits, x87 extended", "12 digits, x87 extended"}));
  for (const char* row : {"10 digits: Str$ \"%Af\" REAL8", "10 digits: StrExact fast \"%Af\" REAL10",
                          "12 digits: snprintf \"%.11e\"", "12 digits, x87 extended: StrExact \"%Cf\" REAL10",
                          "12 digits, x87 extended: snprintf \"%.11Le\""})
    EXPECT_NE(std::find(routines.begin(), routines.end(), row), routines.end()) << row;
}

// --list follows --digits: the groups of the counts and the shortest and integer groups.
TEST(Compare, ListFollowsTheDigits) {
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "compare", "--list", "--digits", "3"});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  std::vector<std::string> headings;
  for (size_t start = 0, end; (end = result.output.find('\n', start)) != std::string::npos; start = end + 1)
    if (start > 0 && end > start && result.output[start] != ' ') headings.push_back(result.output.substr(start, end - start));
  EXPECT_EQ(headings, (std::vector<std::string>{"3 digits (REAL8 values)", "shortest (REAL8 values)", "integers (int32 values)",
                                                "3 digits, x87 extended (REAL10 values)",
                                                "shortest, x87 extended (REAL10 values)",
                                                "3 digits, REAL4 (REAL4 values)", "shortest, REAL4 (REAL4 values)"}));
  EXPECT_NE(result.output.find("\n  Str$ \"%3f\" REAL8\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("\n  std::to_chars scientific 2 long double\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("\n  StrExact fast \"%3f\" REAL4\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("\n  std::to_chars scientific 2 float\n"), std::string::npos) << result.output;
  // Nine digits always read back as the same REAL4: its groups stop there.
  const ProgramResult beyond = RunProgram({FLOATBENCH_BINARY, "compare", "--list", "--digits", "9,10"});
  EXPECT_EQ(beyond.exitCode, 0) << beyond.errorOutput;
  EXPECT_NE(beyond.output.find("\n9 digits, REAL4 (REAL4 values)\n"), std::string::npos) << beyond.output;
  EXPECT_NE(beyond.output.find("\n10 digits (REAL8 values)\n"), std::string::npos) << beyond.output;
  EXPECT_EQ(beyond.output.find("\n10 digits, REAL4"), std::string::npos) << beyond.output;
}

// StrExact beside Str$ in every group where Str$ is, every text correctly rounded, its fallbacks
// counted; on the random set, whose REAL10 values Str$ gets wrong now and then at 18 and 19 digits.
// What a usage error adds when the build left peers out: "; A, B and C were not found ...".
std::string MissingPeersNotice() {
  std::vector<std::string> missing;
  if (!FLOATBENCH_HAVE_FMT) missing.push_back("{fmt}");
  if (!FLOATBENCH_HAVE_DOUBLE_CONVERSION) missing.push_back("double-conversion");
  if (!FLOATBENCH_HAVE_DRAGONBOX) missing.push_back("Dragonbox");
  if (!FLOATBENCH_HAVE_ABSL) missing.push_back("abseil");
  if (missing.empty()) return "";
  std::string names = missing[0];
  for (size_t i = 1; i < missing.size(); ++i) names += (i + 1 == missing.size() ? " and " : ", ") + missing[i];
  return "; " + names +
         (missing.size() == 1 ? " was not found at build time: its rows are left out of this build"
                              : " were not found at build time: their rows are left out of this build");
}

// The filter also brings each group's snprintf row, for the ratios.
TEST(Compare, StrExactStandsBesideStrAndIsExact) {
  const ProgramResult result =
      RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", "random", "--filter", "^Str", "--json", "-"});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  const Json document = ParsedJson(result.output);
  ASSERT_EQ(document["inputSets"].items.size(), 1u);
  int exactRows = 0;
  for (const Json& group : document["inputSets"].items[0]["groups"].items) {
    std::vector<std::string> routines;
    for (const Json& row : group["rows"].items) routines.push_back(row["routine"].text);
    for (const Json& row : group["rows"].items) {
      const std::string& routine = row["routine"].text;
      SCOPED_TRACE(routine);
      if (routine.rfind("StrExact ", 0) != 0) {
        EXPECT_EQ(row["fallbacks"].kind, Json::Null);
        if (routine.rfind("Str$ ", 0) != 0) continue;
        // The same format and operand with StrExact.
        EXPECT_NE(std::find(routines.begin(), routines.end(), "StrExact " + routine.substr(5)), routines.end());
        continue;
      }
      ++exactRows;
      EXPECT_EQ(row["texts"].number, 1024);
      EXPECT_EQ(row["correct"].number, 1024);
      EXPECT_EQ(row["worst"].kind, Json::Null);
      EXPECT_EQ(row["fallbacks"].kind, Json::Number);
      EXPECT_TRUE(row["fallbacks"].integral);
    }
  }
  EXPECT_EQ(exactRows, 22);  // the format's rows and the typed entries' ("StrExact fast")
}

// --list names every row of this build under its group, as --filter matches them, and
// measures nothing; the peers the build left out are named on standard error.
TEST(Compare, ListNamesEveryRowUnderItsGroup) {
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "compare", "--list"});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  std::string expected = "the rows of this build under their groups (--filter REGEX matches the row names):\n";
  for (const BuildGroup& group : GroupsOfThisBuild()) {
    expected += std::string("\n") + group.name + " (" + group.operand + " values)\n";
    for (const std::string& routine : group.routines) expected += "  " + routine + "\n";
  }
  EXPECT_EQ(result.output, expected);
  const std::string notice = MissingPeersNotice();
  EXPECT_EQ(result.errorOutput, notice.empty() ? "" : "floatbench compare: " + notice.substr(2, notice.find(" of this build") - 2) + "\n");
}

// Any name of standard output sends the table to standard error, so that the file stays whole.
TEST(Compare, AFileThatIsStandardOutputKeepsItToItself) {
  const ProgramResult result =
      RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", "pi", "--filter", "^dwtoa$", "--csv", "/dev/stdout"});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  std::vector<std::vector<std::string>> records;
  EXPECT_TRUE(ReadCsv(result.output, &records)) << result.output;
  EXPECT_EQ(records.size(), 3u);  // the header, dwtoa and snprintf "%d"
  EXPECT_EQ(result.errorOutput.rfind("floatbench compare: time-stamp counter at ", 0), 0u) << result.errorOutput;
}

TEST(Compare, RepetitionsGiveTheMeanTheDeviationAndTheInterval) {
  const ProgramResult result = RunProgram(
      {FLOATBENCH_BINARY, "compare", "--inputs", "pi", "--filter", "^dwtoa$", "--repetitions", "3", "--json", "-"});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  const Json document = ParsedJson(result.output);
  EXPECT_EQ(document["repetitions"].number, 3);
  ASSERT_EQ(document["inputSets"].items.size(), 1u);
  for (const Json& group : document["inputSets"].items[0]["groups"].items)
    for (const Json& row : group["rows"].items) {
      SCOPED_TRACE(row["routine"].text);
      const std::vector<Json>& figures = row["repetitions"].items;
      ASSERT_EQ(figures.size(), 3u);
      double sum = 0;
      for (const Json& figure : figures) sum += figure.number;
      const double mean = sum / 3;
      double squares = 0;
      for (const Json& figure : figures) squares += (figure.number - mean) * (figure.number - mean);
      EXPECT_NEAR(row["cycles"].number, mean, 0.006);
      EXPECT_NEAR(row["sd"].number, std::sqrt(squares / 2), 0.006);
      const std::vector<Json>& interval = row["interval95"].items;
      ASSERT_EQ(interval.size(), 2u);
      // t(0.975, 2 degrees of freedom) = 4.30265273; the figures' two decimals keep the
      // half-width within 0.005 + 0.005 * t / sqrt(3) = 0.0175 of it.
      const double halfWidth = 4.30265273 * row["sd"].number / std::sqrt(3.0);
      EXPECT_NEAR(interval[1].number - mean, halfWidth, 0.02);
      EXPECT_NEAR(mean - interval[0].number, halfWidth, 0.02);
    }
  // The table shows them too.
  EXPECT_NE(result.errorOutput.find("the mean of 3 repetitions' robust figures"), std::string::npos);
  EXPECT_NE(result.errorOutput.find(" sd     95 % interval "), std::string::npos) << result.errorOutput;
}

TEST(Compare, InputsFromAFileOfEachType) {
  const TempFolder folder;
  struct Case {
    const char* type;  // nullptr: the default
    const char* lines;
    const char* filter;
    std::vector<std::string> groups;
    const char* firstText;  // of our routine's row in the first group
    double values;
  };
  const Case cases[] = {
      {nullptr, "1.5\r\n-2.25e-300\n0x400921FB54442D18\n", "^Str\\$ \"%7f\" REAL8$",
       {"7 digits"}, "1.500000", 3},
      {"real8", "0\n", "^Str\\$ \"%Jf\" REAL8", {"19 digits"}, "0.0", 1},
      // The REAL10 rows of the REAL8 groups ("%7f", "%Ff") take no REAL10 of their own.
      {"real10", "0x4000C90FDAA22168C235\n1e100\n", "^Str",
       {"18 digits, x87 extended", "19 digits, x87 extended", "shortest, x87 extended"},
       "3.14159265358979324", 2},
      {"int32", "-2147483648\n7", "^dwtoa$", {"integers"}, "-2147483648", 2},
      // The least subnormal and a value a REAL8 would keep more of.
      {"real4", "1.5\n0x00000001\n-0.1\n", "^StrExact \"%6f\" REAL4$|^StrShortest REAL4$",
       {"6 digits, REAL4", "shortest, REAL4"}, "1.50000", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const std::string path = folder / "values.txt";
    std::ofstream(path, std::ios::binary) << c.lines;
    std::vector<std::string> arguments = {FLOATBENCH_BINARY, "compare", "--inputs", path, "--filter", c.filter, "--json", "-"};
    if (c.type != nullptr) arguments.insert(arguments.end(), {"--type", c.type});
    const ProgramResult result = RunProgram(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    const Json document = ParsedJson(result.output);
    ASSERT_EQ(document["inputSets"].items.size(), 1u);
    const Json& set = document["inputSets"].items[0];
    EXPECT_EQ(set["inputs"].text, path);
    EXPECT_EQ(set["description"].text.rfind(std::to_string(static_cast<int>(c.values)) + " values from the file", 0), 0u);
    std::vector<std::string> groups;
    for (const Json& group : set["groups"].items) {
      groups.push_back(group["group"].text);
      for (const Json& row : group["rows"].items) {
        EXPECT_EQ(row["texts"].number, c.values) << row["routine"].text;
        EXPECT_EQ(row["correct"].number, c.values) << row["routine"].text;
      }
    }
    EXPECT_EQ(groups, c.groups);
    ASSERT_FALSE(set["groups"].items.empty());
    std::string firstText = "(no row of ours)";
    for (const Json& row : set["groups"].items[0]["rows"].items)
      if (row["routine"].text.rfind("snprintf", 0) != 0) firstText = row["firstText"].text;
    EXPECT_EQ(firstText, c.firstText);
  }
}

// The REAL4 groups on the sets that hold REAL4 values, and on no other: every row but those that
// round an exact tie away from zero (Str$ "rounds half up", double-conversion's precision
// entry) judged right on every text, in the table as in the file.
TEST(Compare, TheReal4RowsAreJudgedOnTheReal4Sets) {
  const std::string exact = R"(^StrExact (fast )?"%[69]f" REAL4$|^StrShortest REAL4$|^snprintf .* float$|)"
                            R"(^std::to_chars .* float$|^\{fmt\} .* float$|^absl::StrCat float$|ToShortestSingle|Dragonbox to_chars float)";
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "compare", "--filter", exact, "--json", "-"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const Json document = ParsedJson(result.output);
  // Every REAL4 row on the sets of REAL4 values; on the ties and near-ties, drawn per group, the
  // rows of the groups that write a count.
  std::vector<std::string> expected, ofACount;
  for (const BuildGroup& group : GroupsOfThisBuild())
    if (group.operand == "REAL4")
      for (const std::string& routine : group.routines)
        if (std::regex_search(routine, std::regex(exact))) {
          expected.push_back(routine);
          if (group.digits > 0) ofACount.push_back(routine);
        }
  if (FLOATBENCH_HAVE_DRAGONBOX) {
    EXPECT_NE(std::find(expected.begin(), expected.end(), "Dragonbox to_chars float"), expected.end());
  }
  EXPECT_GT(ofACount.size(), 0u);
  EXPECT_LT(ofACount.size(), expected.size());
  for (const Json& set : document["inputSets"].items) {
    const std::string name = set["inputs"].text;
    SCOPED_TRACE(name);
    const bool real4 = name == "random" || name == "magnitudes" || name == "decimals";
    const bool perGroup = name == "ties" || name == "near-ties";
    std::vector<std::string> judged;
    for (const Json& group : set["groups"].items)
      for (const Json& row : group["rows"].items) {
        judged.push_back(row["routine"].text);
        EXPECT_EQ(row["texts"].number, 1024) << row["routine"].text;
        EXPECT_EQ(row["correct"].number, 1024) << row["routine"].text;
        // The table's line: the row, four figures (masked here), every text right.
        const std::regex line("\n  " + std::regex_replace(row["routine"].text, std::regex(R"([\\^$.|?*+()\[\]{}])"), R"(\$&)") +
                              R"( +-?[0-9]+[*~]? +-?[0-9]+ +-?[0-9]+ +[0-9.]+  100\.0 %             0 )");
        EXPECT_TRUE(std::regex_search(result.errorOutput, line)) << row["routine"].text;
      }
    EXPECT_EQ(judged.size(), real4 ? expected.size() : perGroup ? ofACount.size() : 0u);
  }
  EXPECT_EQ(document["inputSets"].items.size(), 7u);
}

TEST(Compare, AFileWithABadLineIsRefusedBeforeMeasuring) {
  const TempFolder folder;
  const std::string path = folder / "values.txt";
  struct Case {
    std::string lines;
    const char* type;
    std::string message;
  };
  std::string tooMany;
  for (int k = 0; k < 1025; ++k) tooMany += std::to_string(k) + "\n";
  const Case cases[] = {
      {"1.5\nabc\n", "real8", "'" + path + "' line 2: 'abc': "},
      // A zero byte is part of its line, as convert reads it.
      {std::string("1.5\0garbage\n", 12), "real8", "'" + path + "' line 1: '1.5\\x00garbage': not a number"},
      {std::string("1\n\0\n", 5), "real8", "'" + path + "' line 2: '\\x00': not a number"},
      {"1.5\n\n2\n", "real8", "'" + path + "' line 2: '': empty\n"},
      {"inf\n", "real8", "'" + path + "' line 1: 'inf': not finite: the rows time digits\n"},
      {"nan\n", "real10", "'" + path + "' line 1: 'nan': not finite: the rows time digits\n"},
      {"0x40000000000000000000\n", "real10",
       "'" + path + "' line 1: '0x40000000000000000000': an encoding the x87 unit refuses (no integer bit)\n"},
      {"1.5\n", "int32", "'" + path + "' line 1: '1.5': "},
      {"1.5\n1e39\n", "real4", "'" + path + "' line 2: '1e39': "},
      {"0x7FC00000\n", "real4", "'" + path + "' line 1: '0x7FC00000': not finite: the rows time digits\n"},
      {"-inf\n", "real4", "'" + path + "' line 1: '-inf': not finite: the rows time digits\n"},
      {"", "real8", "'" + path + "' holds no values\n"},
      {tooMany, "int32", "'" + path + "' holds more than 1024 values, the most a set cycles through\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::ofstream(path, std::ios::binary) << c.lines;
    const ProgramResult result =
        RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", path, "--type", c.type, "--json", folder / "out.json"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errorOutput.rfind("floatbench compare: " + c.message, 0), 0u) << result.errorOutput;
    EXPECT_EQ(result.errorOutput.find('\n'), result.errorOutput.size() - 1) << result.errorOutput;
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"values.txt"});
  }
  const ProgramResult folderGiven = RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", folder.path()});
  EXPECT_EQ(folderGiven.exitCode, 1);
  EXPECT_EQ(folderGiven.errorOutput, "floatbench compare: cannot read '" + folder.path() + "': Is a directory\n");
}

const char* const UsageLines =
    "usage: floatbench compare [--inputs SET|FILE] [--type TYPE] [--digits LIST]\n"
    "                          [--filter REGEX] [--repetitions N] [--plugin PATH] [--json FILE]\n"
    "                          [--csv FILE] [--svg FILE] [--markdown FILE]\n"
    "       floatbench compare --list [--digits LIST] [--plugin PATH]\n";

TEST(Compare, BadCommandLinesAreUsageErrors) {
  const TempFolder folder;
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"--frobnicate"}, "floatbench compare: unknown option '--frobnicate'\n"},
      {{"pi"}, "floatbench compare: stray argument 'pi': compare takes options only\n"},
      {{"--inputs"}, "floatbench compare: missing value after '--inputs'\n"},
      {{"--inputs", ""}, "floatbench compare: missing value after '--inputs'\n"},
      {{"--inputs", "everything"},
       "floatbench compare: --inputs takes pi, random, magnitudes, decimals, extended, ties, near-ties, all or "
       "a file, not 'everything': no such set or file\n"},
      {{"--json"}, "floatbench compare: missing value after '--json'\n"},
      {{"--inputs", "pi", "--svg"}, "floatbench compare: missing value after '--svg'\n"},
      // A value that is an option itself: the file would have been called "--csv".
      {{"--json", "--csv", "out.csv"}, "floatbench compare: missing value after '--json'\n"},
      {{"--svg", "-x"},
       "floatbench compare: missing value after '--svg': a value that begins with '-' is written with '=', as "
       "'--svg=-x'\n"},
      {{"--inputs=pi", "--inputs", "--json", "x"}, "floatbench compare: missing value after '--inputs'\n"},
      {{"--type", "real8"}, "floatbench compare: --type applies to --inputs FILE only\n"},
      {{"--inputs", "random", "--type", "real8"}, "floatbench compare: --type applies to --inputs FILE only\n"},
      {{"--inputs", "/dev/null", "--type", "real16"},
       "floatbench compare: --type takes real8, real10, real4 or int32, not 'real16'\n"},
      {{"--repetitions", "0"}, "floatbench compare: --repetitions takes a count from 1 to 100, not '0'\n"},
      {{"--repetitions", "101"}, "floatbench compare: --repetitions takes a count from 1 to 100, not '101'\n"},
      {{"--repetitions", "3x"}, "floatbench compare: --repetitions takes a count from 1 to 100, not '3x'\n"},
      // A build without some peers' libraries says that their rows are left out of it.
      {{"--filter", "nothing of the kind"},
       "floatbench compare: --filter finds no row name in 'nothing of the kind'" + MissingPeersNotice() + "\n"},
      {{"--inputs", "extended", "--filter", "^dwtoa$"},
       "floatbench compare: no row that --filter finds takes the values of --inputs 'extended'\n"},
      {{"--json", "-", "--csv", "-"}, "floatbench compare: --json and --csv name the same file '-'\n"},
      {{"--json", folder / "a", "--svg", folder.path() + "/./a"},
       "floatbench compare: --json and --svg name the same file '" + folder.path() + "/./a'\n"},
      {{"--csv", "/dev/stdout", "--svg", "-"}, "floatbench compare: --csv and --svg name the same file '-'\n"},
      {{"--list", "--inputs", "pi"},
       "floatbench compare: --list takes no other option but --digits and --plugin: it measures nothing\n"},
      {{"--filter", "Str", "--list"},
       "floatbench compare: --list takes no other option but --digits and --plugin: it measures nothing\n"},
      // A bad --digits list names the item at fault, before anything is measured or listed.
      {{"--digits", "7,20"},
       "floatbench compare: --digits takes counts from 1 to 19 separated by commas (such as 7,15,18,19), not "
       "'20'\n"},
      {{"--digits", "0", "--list"},
       "floatbench compare: --digits takes counts from 1 to 19 separated by commas (such as 7,15,18,19), not "
       "'0'\n"},
      {{"--digits", "7,,9"},
       "floatbench compare: --digits has an empty count in '7,,9': write counts from 1 to 19 separated by commas, "
       "such as 7,15,18,19\n"},
      {{"--digits", "12,x"},
       "floatbench compare: --digits takes counts from 1 to 19 separated by commas (such as 7,15,18,19), not "
       "'x'\n"},
      {{"--digits", "9,12,9"}, "floatbench compare: --digits names the count '9' twice: give each count once\n"},
      {{"--digits", ""}, "floatbench compare: missing value after '--digits'\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {FLOATBENCH_BINARY, "compare"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramResult result = RunProgram(arguments);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errorOutput, c.message + UsageLines + "(floatbench compare --help tells more)\n");
  }
  EXPECT_TRUE(folder.Files().empty());
  // A bad regular expression: the message says why, after the expression.
  const ProgramResult regex = RunProgram({FLOATBENCH_BINARY, "compare", "--filter", "Str(("});
  EXPECT_EQ(regex.exitCode, 2);
  EXPECT_EQ(regex.errorOutput.rfind("floatbench compare: --filter takes a regular expression, not 'Str((': ", 0), 0u)
      << regex.errorOutput;
}

TEST(Compare, AResultFileCannotBeTheFileOfInputs) {
  const TempFolder folder;
  const std::string values = folder / "vals.txt";
  std::ofstream(values) << "1.5\n";
  ASSERT_EQ(symlink(values.c_str(), (folder / "link.txt").c_str()), 0);
  const std::vector<std::string> cases[] = {
      {"--csv", values}, {"--json", folder.path() + "/./vals.txt"}, {"--svg", folder / "link.txt"}};
  for (const std::vector<std::string>& c : cases) {
    const ProgramResult result =
        RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", values, "--filter", "^dwtoa$", c[0], c[1]});
    EXPECT_EQ(result.exitCode, 2) << c[0];
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errorOutput,
              "floatbench compare: a result file cannot be the file of --inputs '" + c[1] + "'\n" + UsageLines +
                  "(floatbench compare --help tells more)\n");
  }
  EXPECT_EQ(ReadFile(values), "1.5\n");
  EXPECT_EQ(folder.Files(), (std::vector<std::string>{"link.txt", "vals.txt"}));
}

// A file name in the results: valid UTF-8 as it is, a byte that is none as U+FFFD, and in the
// SVG a control byte too (XML 1.0 takes none, not even as a reference).
TEST(Compare, AnyInputsPathGivesValidJsonAndWellFormedSvg) {
  const TempFolder folder;
  const std::string name = "d\xC3\xA9\x01\xFF.txt";
  std::ofstream(folder / name) << "1.5\n";
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", folder / name, "--filter",
                                           "^R8ToStr$", "--json", folder / "r.json", "--svg", folder / "r.svg"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::string json = ReadFile(folder / "r.json"), svg = ReadFile(folder / "r.svg");
  Json document;
  EXPECT_TRUE(JsonReader(json).Read(&document));
  EXPECT_NE(json.find("d\xC3\xA9\\u0001\\uFFFD.txt"), std::string::npos) << json;
  std::vector<XmlElement> elements;
  EXPECT_TRUE(XmlReader(svg).Read(&elements));
  EXPECT_NE(svg.find("d\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD.txt"), std::string::npos) << svg;
  EXPECT_EQ(svg.find_first_of(std::string("\x01\xFF", 2)), std::string::npos);
}

// A result file larger than the process may write (ulimit -f): the write fails as any write
// does, with its message, and the older file stays, with no temporary beside it.
TEST(Compare, AFileSizeLimitFailsTheResultFileAndLeavesNoTemporary) {
  const TempFolder folder;
  std::ofstream(folder / "r.json") << "old\n";
  const ProgramResult result = RunProgram(
      {"/bin/sh", "-c",
       std::string("ulimit -f 1 && exec '") + FLOATBENCH_BINARY + "' compare --inputs pi --filter '^R8ToStr$' --json '" +
           folder / "r.json" + "'"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.errorOutput, "floatbench compare: cannot write '" + folder / "r.json" + "': File too large\n");
  EXPECT_EQ(ReadFile(folder / "r.json"), "old\n");
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"r.json"});
}

TEST(Compare, HelpExplainsEveryOptionSetAndFigure) {
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "compare", "--help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errorOutput, "");
  EXPECT_EQ(result.output.rfind(UsageLines, 0), 0u) << result.output;
  for (const char* line :
       {"\n  --inputs SET   ", "\n  --inputs FILE  ", "\n  --type TYPE    ", "\n  --digits LIST  ", "\n  --filter REGEX ",
        "\n  --repetitions N  ", "\n  --plugin PATH  ", "\n  --json FILE    ", "\n  --csv FILE     ", "\n  --svg FILE     ",
        "\n  -h, --help     ", "\n  pi         pi as in the report", "\n  random     1024 seeded values",
        "\n  magnitudes 1024 seeded values", "\n  decimals   1024 seeded decimals",
        "\n  extended   1024 seeded REAL10 values", "\n  ties       per group, 1024 seeded exact decimal ties",
        "\n  near-ties  per group, the two nearest values", "not for the shortest and integer groups",
        "\n  d digits, REAL4            REAL4 values, for the counts up to 9",
        "\n  shortest, REAL4            the fewest digits that read back as the same REAL4:", "\n  cycles   ",
        "\n  median   ", "\n  minimum  ",
        "below\n           zero: that is the calibration's spread", "\n  ns       ", "\n  correct  ",
        "\n  worst    ", "\n  ratio    ", "index step", "\"-\" is standard output",
        "\nexit status: 0 done; 1 the FILE of --inputs could not be read or holds a bad line, a plugin\n"
        "could not be loaded or broke its contract, or the table or a FILE could not be written; 2 a\n"
        "usage error, among them an --inputs that is neither a set nor a file."})
    EXPECT_NE(result.output.find(line), std::string::npos) << line;
  // No line runs past 100 columns.
  for (size_t start = 0, end; (end = result.output.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 100u) << result.output.substr(start, end - start);
  EXPECT_EQ(RunProgram({FLOATBENCH_BINARY, "compare", "-h"}).output, result.output);
}

TEST(Compare, UnwritableOutputFailsBeforeMeasuring) {
  const ProgramResult result = RunProgram(
      {FLOATBENCH_BINARY, "compare", "--csv", "/nonexistent-folder/out.csv", "--inputs", "pi"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errorOutput,
            "floatbench compare: cannot write '/nonexistent-folder/out.csv': No such file or "
            "directory\n");
}

TEST(Compare, AFailedRunLeavesEveryFileAsItWas) {
  // The JSON file can be written, the CSV file not: the run stops before it measures and the
  // older JSON file keeps its bytes, with no temporary file left beside it.
  const TempFolder folder;
  const std::string json = folder / "old.json";
  std::ofstream(json) << "{\"from\": \"an earlier run\"}\n";
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", "pi", "--json",
                                           json, "--csv", folder / "missing/out.csv"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(ReadFile(json), "{\"from\": \"an earlier run\"}\n");
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"old.json"});
}

// Standard output full or closed: the table is not written, and the command says so and fails;
// the result files are written all the same, and a closed descriptor 1 never becomes one. (The
// plain run and the help are in the table of every part's broken output, tests/app.)
TEST(Compare, AStandardOutputThatTakesNothingIsAFailure) {
  struct Case {
    std::vector<std::string> arguments;
    bool writesJson;
  };
  const TempFolder folder;
  const std::string json = folder / "d.json";
  const Case cases[] = {
      {{"compare", "--inputs", "pi", "--filter", "^dwtoa$", "--json", json}, true},
      {{"compare", "--inputs", "pi", "--filter", "^dwtoa$", "--json", "-"}, false},
  };
  for (const BrokenOutput broken : {BrokenOutput::Full, BrokenOutput::Closed}) {
    const std::string reason = broken == BrokenOutput::Full ? "No space left on device" : "Bad file descriptor";
    for (const Case& c : cases) {
      std::vector<std::string> arguments = {FLOATBENCH_BINARY};
      arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
      SCOPED_TRACE(arguments.back() + (broken == BrokenOutput::Full ? " >/dev/full" : " >&-"));
      unlink(json.c_str());
      const ProgramResult result = RunProgramWithBrokenOutput(arguments, broken);
      EXPECT_EQ(result.exitCode, 1);
      const std::string message = "floatbench compare: cannot write to standard output: " + reason + "\n";
      if (c.arguments.back() == "-") {  // the table went to standard error
        EXPECT_EQ(result.errorOutput.rfind(message, 0), 0u) << result.errorOutput;
        EXPECT_NE(result.errorOutput.find("\n  dwtoa "), std::string::npos) << result.errorOutput;
      } else {
        EXPECT_EQ(result.errorOutput, message);
      }
      if (c.writesJson) {
        const std::string text = ReadFile(json);
        Json document;
        EXPECT_TRUE(JsonReader(text).Read(&document)) << text;
        EXPECT_EQ(text.find("floatbench compare: time-stamp counter"), std::string::npos);
      }
    }
  }
}

pid_t Spawn(std::vector<std::string> arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = -1;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

// An interrupted run leaves the older result files as they were, and no temporary file.
TEST(Compare, AnInterruptedRunLeavesTheOlderFiles) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    const TempFolder folder;
    const std::string json = folder / "keep.json", csv = folder / "keep.csv";
    std::ofstream(json) << "{\"kept\": true}\n";
    const pid_t child = Spawn({FLOATBENCH_BINARY, "compare", "--inputs", "all", "--json", json, "--csv", csv});
    ASSERT_GT(child, 0);
    // Once both temporary files exist the run is under way: interrupt it then.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (folder.Files().size() < 3 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(folder.Files().size(), 3u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(ReadFile(json), "{\"kept\": true}\n");
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"keep.json"});
  }
}

}  // namespace
