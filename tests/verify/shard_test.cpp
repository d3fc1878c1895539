// `floatbench verify --shard K/N` and `--merge`: the parts of a run, each made by a process of its
// own, add up to the whole run's table and files byte for byte; parts that do not make one run
// are refused, named. And the Markdown of a run's table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/readers.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

namespace {

using readers::ReadFile;

// Puts the program's path and the word verify in front, so a test gives only the options. The
// result keeps exit code, output and error output apart, which lets the tests below require one
// stream to be empty while they check the other.
ProgramResult Verify(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {FLOATBENCH_BINARY, "verify"});
  return RunProgram(arguments);
}

// The part files of every shard of the run (with the options `more`), in folder, named
// part-K.json; empty after a failure.
std::vector<std::string> MakeParts(const TempFolder& folder, const std::string& count, const std::string& seed,
                                   int shards, const std::string& prefix = "part",
                                   const std::vector<std::string>& more = {}) {
  // Filled in shard order, so parts[0] is shard 1/N; the tests below that name single shards rely
  // on it.
  std::vector<std::string> parts;
  for (int k = 1; k <= shards; ++k) {
    // The prefix keeps two runs apart in one folder: part-2.json and other-2.json can both exist.
    const std::string part = folder / (prefix + "-" + std::to_string(k) + ".json");
    // The parts run with 2 workers, while the whole runs they are compared with give no --workers:
    // equal results also mean that the figures do not hang on that option.
    std::vector<std::string> arguments = {"--count", count, "--seed", seed, "--workers", "2", "--shard",
                                          std::to_string(k) + "/" + std::to_string(shards), "--json", part};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const ProgramResult run = Verify(arguments);
    // EXPECT and a return by hand, because gtest's ASSERT macros only work in functions that
    // return void. Callers must check the size of the result before they index it.
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    if (run.exitCode != 0) return {};
    parts.push_back(part);
  }
  return parts;
}

TEST(VerifySharded, MergedPartsGiveTheWholeRunsTableAndFiles) {
  // 40 inputs: the worst cases of 16 shards often tie, and the merge must pick one run's; 10
  // inputs leave shards of 16 empty.
  struct Case {
    const char* count;
    const char* seed;
    int shards;
  };
  for (const Case c : {Case{"40", "1", 1}, Case{"40", "1", 3}, Case{"40", "1", 16}, Case{"40", "2024", 1},
                       Case{"40", "2024", 3}, Case{"40", "2024", 16}, Case{"10", "5", 16}}) {
    const std::string name = std::string(c.count) + " inputs, seed " + c.seed + ", " + std::to_string(c.shards) + " shards";
    // A folder for each case, since the file names are the same in all of them.
    TempFolder folder;
    const ProgramResult whole = Verify({"--count", c.count, "--seed", c.seed, "--json", folder / "whole.json",
                                        "--csv", folder / "whole.csv"});
    ASSERT_EQ(whole.exitCode, 0) << whole.errorOutput;
    std::vector<std::string> merge = {"--merge"};
    // Given in any order.
    const std::vector<std::string> parts = MakeParts(folder, c.count, c.seed, c.shards);
    ASSERT_EQ(parts.size(), std::size_t(c.shards)) << name;
    // Reversed on purpose: 3 shards go in as 3, 2, 1, so a merge that trusted the order of its
    // arguments would show up here.
    merge.insert(merge.end(), parts.rbegin(), parts.rend());
    merge.insert(merge.end(), {"--json", folder / "merged.json", "--csv", folder / "merged.csv"});
    const ProgramResult merged = Verify(merge);
    ASSERT_EQ(merged.exitCode, 0) << merged.errorOutput << name;
    EXPECT_EQ(merged.errorOutput, "") << name;
    EXPECT_EQ(merged.output, whole.output) << name;
    // The JSON's figures, after the context, which is each run's own (its date, its files).
    const auto figures = [](const std::string& json) { return json.substr(json.find("\n  \"count\": ")); };
    // If the "count" key were gone, find would give npos and substr would throw, so the test fails
    // instead of comparing two empty strings.
    EXPECT_EQ(figures(ReadFile(folder / "merged.json")), figures(ReadFile(folder / "whole.json"))) << name;
    EXPECT_EQ(ReadFile(folder / "merged.csv"), ReadFile(folder / "whole.csv")) << name;
  }
}

// The parts of a run with --digits hold its rows; --merge takes them without the list.
TEST(VerifySharded, PartsOfARunWithADigitsListMergeIntoItsWholeRun) {
  TempFolder folder;
  const std::vector<std::string> digits = {"--digits", "17,2", "--routine", "all"};
  // The whole run and its parts share the one digits list: were they to differ, the comparison at
  // the end would mean nothing.
  std::vector<std::string> run = {"--count", "30", "--seed", "4", "--csv", folder / "whole.csv"};
  run.insert(run.end(), digits.begin(), digits.end());
  const ProgramResult whole = Verify(run);
  ASSERT_EQ(whole.exitCode, 0) << whole.errorOutput;
  // Makes sure the whole run really has rows for both listed counts, 2 and 17; without this, a
  // table that ignored --digits could still equal its merged parts. The leading line break ties
  // the match to the start of a row.
  ASSERT_NE(whole.output.find("\nStr$             REAL10  beyond      2 "), std::string::npos) << whole.output;
  ASSERT_NE(whole.output.find("\nStrExact         REAL4   all        17 "), std::string::npos) << whole.output;
  const std::vector<std::string> parts = MakeParts(folder, "30", "4", 3, "part", digits);
  ASSERT_EQ(parts.size(), 3u);
  const ProgramResult merged = Verify({"--merge", parts[0], parts[1], parts[2], "--csv", folder / "merged.csv"});
  ASSERT_EQ(merged.exitCode, 0) << merged.errorOutput;
  EXPECT_EQ(merged.output, whole.output);
  EXPECT_EQ(ReadFile(folder / "merged.csv"), ReadFile(folder / "whole.csv"));
}

TEST(VerifySharded, AShardsTableSaysWhichInputsItJudged) {
  const ProgramResult run = Verify({"--count", "10", "--seed", "3", "--routine", "printf", "--shard", "2/3"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  // The expected bounds fit cuts at count x K / N rounded down, with inputs numbered from 0: 10 x
  // 1/3 gives 3 and 10 x 2/3 gives 6, so shard 2 holds 3 to 5. rfind with position 0 tests only
  // the start of the output.
  EXPECT_EQ(run.output.rfind("floatbench verify: shard 2/3 of 10 inputs per row, seed 3: inputs 3 to 5\n\n", 0),
            0u)
      << run.output;
  // Here the first cut, 2 x 1/3, rounds down to 0, which leaves shard 1 empty. That is still a
  // success with a table. No --seed is given, so the head line also shows the default, 1.
  const ProgramResult empty = Verify({"--count", "2", "--routine", "printf", "--shard", "1/3"});
  ASSERT_EQ(empty.exitCode, 0) << empty.errorOutput;
  EXPECT_EQ(empty.output.rfind("floatbench verify: shard 1/3 of 2 inputs per row, seed 1: no inputs\n\n", 0),
            0u)
      << empty.output;
}

TEST(VerifySharded, PartsThatMakeNoWholeRunAreRefusedNamed) {
  TempFolder folder;
  const std::vector<std::string> parts = MakeParts(folder, "30", "1", 3);
  // Same count and same shards as the first run; only the seed differs, so the refusal must name
  // the seed.
  const std::vector<std::string> others = MakeParts(folder, "30", "2", 3, "other");
  ASSERT_EQ(parts.size(), 3u);
  ASSERT_EQ(others.size(), 3u);
  const std::string few = folder / "few.json", whole = folder / "whole.json";
  // Fits the first run in count, shard and default seed 1, but holds one routine's rows only,
  // which leaves the rows as the reason to refuse it.
  ASSERT_EQ(Verify({"--count", "30", "--routine", "printf", "--shard", "2/3", "--json", few}).exitCode, 0);
  ASSERT_EQ(Verify({"--count", "30", "--json", whole}).exitCode, 0);
  struct Case {
    std::vector<std::string> parts;
    std::string message;
  };
  // A foreign part is measured against the first file given, so parts[0] leads those cases and its
  // seed is the one named after "not".
  const Case cases[] = {
      {{parts[0], parts[2]}, "floatbench verify: shard 2/3 is missing: give every part of the run\n"},
      {{parts[0], parts[1], parts[1], parts[2]}, "floatbench verify: '" + parts[1] + "' repeats shard 2/3 of '" +
                                                     parts[1] + "'\n"},
      {{parts[0], others[1], parts[2]}, "floatbench verify: '" + others[1] + "' is foreign to '" + parts[0] +
                                            "': its seed is 2, not 1\n"},
      {{parts[0], few, parts[2]}, "floatbench verify: '" + few + "' is foreign to '" + parts[0] +
                                      "': its rows are others\n"},
      {{parts[0], whole}, "floatbench verify: '" + whole + "' is no part file of verify --shard K/N: it lacks 'part'\n"},
      {{folder / "none.json"}, "floatbench verify: '" + folder / "none.json" +
                                   "' cannot be read: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--merge"};
    arguments.insert(arguments.end(), c.parts.begin(), c.parts.end());
    const ProgramResult result = Verify(arguments);
    // Exit code 1 is for a well-formed command whose files do not fit; usage errors give 2, as the
    // next test checks. The empty output shows that no table is begun before the parts are
    // accepted.
    EXPECT_EQ(result.exitCode, 1) << c.message;
    EXPECT_EQ(result.output, "") << c.message;
    EXPECT_EQ(result.errorOutput, c.message);
  }
}

TEST(VerifySharded, BadShardsAndMergesAreUsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // The shard cases sit just outside each bound: K below 1, K above N, N above 10000. No test here
  // writes a.json, so exit code 2 also shows that the command line is judged before the file is
  // opened.
  const Case cases[] = {
      {{"--shard", "0/3"}, "floatbench verify: --shard takes K/N, two whole numbers with 1 <= K <= N <= 10000, not '0/3'\n"},
      {{"--shard", "4/3"}, "not '4/3'\n"},
      {{"--shard", "1/10001"}, "not '1/10001'\n"},
      {{"--shard", "3"}, "not '3'\n"},
      {{"--shard", "1/"}, "not '1/'\n"},
      {{"--merge"}, "floatbench verify: --merge takes the part files of a run; none given\n"},
      {{"--merge", "a.json", "--count", "5"}, "floatbench verify: --merge takes part files and result files only, not '--count'\n"},
      {{"--merge", "a.json", "--shard", "1/2"}, "not '--shard'\n"},
      {{"--merge", "a.json", "--digits", "9"}, "not '--digits'\n"},
      {{"a.json"}, "floatbench verify: stray argument 'a.json': verify takes options only\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Verify(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << c.message;
    EXPECT_EQ(result.output, "");
    // Searched for, not compared whole, because several cases give only the tail of the message.
    EXPECT_NE(result.errorOutput.find(c.message), std::string::npos) << result.errorOutput;
  }
}

// verify's --markdown: the table's head line, its counts and its worst cases as two tables (a
// shard's too: this file is about what one run writes, whole or in parts).
TEST(VerifyMarkdown, HoldsTheTablesCountsAndWorstCases) {
  TempFolder folder;
  const std::string markdown = folder / "v.md";
  const ProgramResult run = Verify({"--count", "300", "--routine", "printf", "--routine", "str-real8", "--markdown",
                                    markdown});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  const std::string text = ReadFile(markdown);
  EXPECT_EQ(text.rfind("floatbench verify: 300 inputs per row, seed 1\n\n"
                       "| routine | operand | values | digits | inputs | correctly rounded | share | 1 unit off | worse "
                       "| not read back | round trip | fallbacks |\n"
                       "|:---|:---|:---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n",
                       0),
            0u)
      << text;
  // The control is exact whatever the seed: its rows can be written out here.
  EXPECT_NE(text.find("\n| printf \"%.16e\" | REAL8 | all | 17 | 300 | 300 | 100.0000 % | 0 | 0 | 0 | 100.0000 % | - |\n"),
            std::string::npos)
      << text;
  // A row without a miss still gets its line in the worst-case table: "none" in the cell for the
  // distance, and empty cells for input, text and reference.
  EXPECT_NE(text.find("\n| printf \"%.16e\" | REAL8 | all | 17 | none |  |  |  |\n"), std::string::npos) << text;
  // Str$'s 19 digits are off somewhere in 300 inputs: the worst case as the table gives it.
  const std::size_t at = run.output.find("\nStr$             REAL8   table  19  ");
  // The two blanks before 19 pick the worst-case table; the table of counts sets its digits column
  // further right.
  ASSERT_NE(at, std::string::npos) << run.output;
  // `at` is the line break before the row, so at + 36 lands in the blanks that end the searched
  // text, and >> skips them. The length stops just short of the next line break.
  std::istringstream fields(run.output.substr(at + 36, run.output.find('\n', at + 1) - at - 36));
  std::string count, units, off, input, quotedText, reference;
  fields >> count >> units >> off >> input >> quotedText >> reference;
  // The first three words make up one Markdown cell, the distance. The printed table quotes the
  // routine's text and the Markdown does not, so the first and last characters are cut off.
  EXPECT_NE(text.find("\n| Str$ | REAL8 | table | 19 | " + count + " " + units + " " + off + " | " + input + " | " +
                      quotedText.substr(1, quotedText.size() - 2) + " | " + reference + " |\n"),
            std::string::npos)
      << run.output << text;
}

}  // namespace
