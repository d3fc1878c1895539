// Output that does not reach standard output is a failed run in every part of the program: the
// report, each command and every help text end with exit code 1 and a message naming what went
// wrong, whether standard output is a full device or closed.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/support/program_runner.h"

void PrintTo(BrokenOutput broken, std::ostream* stream) {
  *stream << (broken == BrokenOutput::Full ? "/dev/full" : "closed");
}

namespace {

struct Case {
  const char* name;
  std::vector<std::string> arguments;  // after the program
  const char* message;                 // the line on standard error, up to the reason
};

const Case Cases[] = {
    {"Report", {}, "floatbench: the report could not be written to standard output: "},
    {"Convert", {"convert", "str", "1.5", "x"}, "floatbench convert: cannot write to standard output: "},
    {"Verify", {"verify", "--count", "100", "--routine", "printf"},
     "floatbench verify: cannot write to standard output: "},
    {"VerifyJsonToStandardOutput", {"verify", "--count", "100", "--routine", "printf", "--json", "-"},
     "floatbench verify: cannot write to standard output: "},
    // Two fast rows: the table is the same whatever rows it holds.
    {"Compare", {"compare", "--inputs", "pi", "--filter", "^dwtoa$"},
     "floatbench compare: cannot write to standard output: "},
    {"Help", {"--help"}, "floatbench: cannot write to standard output: "},
    {"Version", {"--version"}, "floatbench: cannot write to standard output: "},
    {"ConvertHelp", {"convert", "--help"}, "floatbench convert: cannot write to standard output: "},
    {"VerifyHelp", {"verify", "-h"}, "floatbench verify: cannot write to standard output: "},
    {"CompareHelp", {"compare", "--help"}, "floatbench compare: cannot write to standard output: "},
    {"DiffHelp", {"diff", "--help"}, "floatbench diff: cannot write to standard output: "},
};

void PrintTo(const Case& c, std::ostream* stream) { *stream << c.name; }

class BrokenOutputTest : public testing::TestWithParam<std::tuple<Case, BrokenOutput>> {};

TEST_P(BrokenOutputTest, FailsWithAMessage) {
  const auto& [c, broken] = GetParam();
  std::vector<std::string> arguments = {FLOATBENCH_BINARY};
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  const ProgramResult result = RunProgramWithBrokenOutput(arguments, broken);
  EXPECT_EQ(result.exitCode, 1) << result.errorOutput;
  const std::string reason = broken == BrokenOutput::Full ? "No space left on device" : "Bad file descriptor";
  const std::string line = c.message + reason + "\n";
  const std::size_t at = result.errorOutput.find(line);
  ASSERT_NE(at, std::string::npos) << result.errorOutput;
  EXPECT_TRUE(at == 0 || result.errorOutput[at - 1] == '\n') << result.errorOutput;
}

INSTANTIATE_TEST_SUITE_P(
    EveryPart, BrokenOutputTest,
    testing::Combine(testing::ValuesIn(Cases), testing::Values(BrokenOutput::Full, BrokenOutput::Closed)),
    [](const testing::TestParamInfo<BrokenOutputTest::ParamType>& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == BrokenOutput::Full ? "ToAFullDevice" : "ToAClosedOutput");
    });

}  // namespace
