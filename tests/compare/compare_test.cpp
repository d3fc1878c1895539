// `floatbench compare` as a person runs it, apart from the shared run on pi: the input set it
// measures, its measured loops, its help and its answers to bad command lines and paths.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/compare/expected_rows.h"
#include "tests/compare/readers.h"
#include "tests/support/measured_loops.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

using namespace compare_test;

namespace {

// One instantiation of the measurement block per row and one for the index step: both loop heads
// at 16 bytes, the calibration loop empty, the routine called right in the measured loop.
// std::to_chars of an int is inline code and the index step calls nothing, so only their count
// is checked.
TEST(Compare, EveryRowHasItsOwnMeasuredLoop) {
  const std::vector<MeasuredFunction> functions =
      MeasuredFunctions("floatbench::compare::(anonymous namespace)::SampleRow<");
  size_t rows = 0;
  for (const ExpectedGroup& group : ExpectedGroups()) rows += group.routines.size();
  EXPECT_EQ(functions.size(), rows + 1);
  for (const MeasuredFunction& function : functions) {
    if (function.name.find("::IndexOnly>") != std::string::npos ||
        function.name.find("::ToCharsInteger>") != std::string::npos)
      continue;
    ASSERT_EQ(function.loops.size(), 2u) << function.name;
    for (const MeasuredLoop& loop : function.loops)
      EXPECT_EQ(loop.head % 16, 0u) << function.name;
    EXPECT_FALSE(function.loops[0].holdsCall) << function.name;
    EXPECT_TRUE(function.loops[1].holdsCall) << function.name;
  }
}

TEST(Compare, ChoosesTheInputSet) {
  const TempFolder folder;
  const ProgramResult result =
      RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", "random", "--json", folder / "random.json"});
  const std::string text = ReadFile(folder / "random.json");
  EXPECT_EQ(result.exitCode, 0);
  Json document;
  ASSERT_TRUE(JsonReader(text).Read(&document)) << text;
  ASSERT_EQ(document["inputSets"].items.size(), 1u);
  EXPECT_EQ(document["inputSets"].items[0]["inputs"].text, "random");
  EXPECT_EQ(document["inputSets"].items[0]["callsPerSample"].number, 1024);
  EXPECT_NE(result.output.find("\ninputs random: "), std::string::npos);
  EXPECT_EQ(result.output.find("\ninputs pi: "), std::string::npos);
}

const char* const UsageLine =
    "usage: floatbench compare [--inputs pi|random|decimals|all] [--json FILE] [--csv FILE] "
    "[--svg FILE]\n";

TEST(Compare, BadCommandLinesAreUsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"--frobnicate"}, "floatbench compare: unknown option '--frobnicate'\n"},
      {{"pi"}, "floatbench compare: unknown option 'pi'\n"},
      {{"--inputs"}, "floatbench compare: missing value after '--inputs'\n"},
      {{"--inputs", ""}, "floatbench compare: missing value after '--inputs'\n"},
      {{"--inputs", "everything"},
       "floatbench compare: --inputs takes pi, random, decimals or all, not 'everything'\n"},
      {{"--json"}, "floatbench compare: missing value after '--json'\n"},
      {{"--inputs", "pi", "--svg"}, "floatbench compare: missing value after '--svg'\n"},
      // A value that is an option itself: the file would have been called "--csv".
      {{"--json", "--csv", "out.csv"}, "floatbench compare: missing value after '--json'\n"},
      {{"--svg", "-x"}, "floatbench compare: missing value after '--svg'\n"},
      {{"--inputs=pi", "--inputs", "--json", "x"}, "floatbench compare: missing value after '--inputs'\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {FLOATBENCH_BINARY, "compare"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramResult result = RunProgram(arguments);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errorOutput, std::string(c.message) + UsageLine);
  }
}

TEST(Compare, HelpExplainsEveryOptionSetAndFigure) {
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "compare", "--help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errorOutput, "");
  EXPECT_EQ(result.output.rfind(UsageLine, 0), 0u) << result.output;
  for (const char* line :
       {"\n  --inputs SET  ", "\n  --json FILE   ", "\n  --csv FILE    ", "\n  --svg FILE    ",
        "\n  -h, --help    ", "\n  pi        pi as in the report", "\n  random    1024 seeded values",
        "\n  decimals  1024 seeded decimals", "\n  cycles   ", "\n  median   ", "\n  ns       ",
        "\n  ratio    ", "index step", "\nexit status: 0 done; 1 the table or a FILE could not be written; 2 a usage error.\n"})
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

}  // namespace
