// `floatbench verify`: its digit classifier, exact references, read-back check and input mix
// called directly, and the command through the built program: its table, JSON, progress,
// options and failures.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "verify/digits.h"
#include "verify/inputs.h"
#include "verify/reference.h"
#include "verify/verify.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/values.h"

using namespace floatbench;
using namespace floatbench::verify;

namespace {

std::string Reference(double value, int count) {
  char text[40];
  ReferenceText(value, count, text);
  return text;
}

std::string Reference(const Real10& value, int count) {
  char text[40];
  ReferenceText(value, count, text);
  return text;
}

TEST(Classifier, CountsStepsOnTheGridOfTheReferencesDigits) {
  struct Case {
    const char* text;
    const char* reference;
    uint64_t steps;
  };
  const Case cases[] = {
      {"3.141593", "3.141593e+00", 0},
      {"3.141592", "3.141593e+00", 1},
      {"3.141594", "3.141593e+00", 1},
      {"3.141595", "3.141593e+00", 2},
      {"-3.141594", "-3.141593e+00", 1},
      {"3.141593e+01", "3.141593e+00", 9000000},
      // Carry across a power of ten: the neighbours of 10^6 at seven digits.
      {"1.000000e+06", "9.999999e+05", 1},
      {"9.999999e+05", "1.000000e+06", 1},
      {"1000000.0", "9.999999e+05", 1},
      {"999999.9", "1.000000e+06", 1},
      {"9.999998e+05", "1.000000e+06", 2},
      {"1.000001e+06", "9.999999e+05", 2},
      {"9.999999e-04", "1.000000e-03", 1},
      {"0.001000000", "1.000000e-03", 0},
      {"1.0000000e+01", "1.000000e+01", 0},  // the zero a carry appends
      // Comma separator.
      {"3,14159265358979", "3.14159265358979e+00", 0},
      {"1,79769313486232e+308", "1.79769313486232e+308", 0},
      {"0,000123456789012346", "1.23456789012346e-04", 0},
      {"-1,5e-005", "-1.50000000000000e-05", 0},
      // Trimmed zeros and whole numbers written in full.
      {"0.5", "5.000000e-01", 0},
      {"0.30103", "3.010300e-01", 0},
      {"1200", "1.200000e+03", 0},
      {"1e+015", "1.00000000000000e+15", 0},
      {"123456789012345", "1.23456789012345e+14", 0},
      {"8", "8.000000e+00", 0},
      // Not the same number at all.
      {"-3.141593", "3.141593e+00", FarOff},
      {"0.0", "3.141593e+00", FarOff},
      {"3.1415927", "3.141593e+00", FarOff},  // more digits than the grid holds
      {"1.#INF", "1.000000e+00", Unreadable},
      {"0.1.0000000", "1.000000e-01", Unreadable},
      {"01.0000000", "1.000000e+00", 0},
      {"", "1.000000e+00", Unreadable},
      {"-", "1.000000e+00", Unreadable},
      {"12a", "1.200000e+01", Unreadable},
      {"1.5e+", "1.500000e+00", Unreadable},
  };
  for (const Case& c : cases) EXPECT_EQ(StepsApart(c.text, c.reference), c.steps) << c.text << " vs " << c.reference;
}

TEST(Classifier, JudgesAtTheDigitsWrittenWhereThereAreMore) {
  struct Case {
    const char* text;
    int digits, count;
  };
  const Case cases[] = {
      {"123456789012345", 7, 15}, {"4503599627370495", 7, 16}, {"12345678", 7, 8},
      {"1.0000000e+01", 7, 7},    {"0.30103", 7, 7},           {"1000000000000000", 7, 7},
  };
  for (const Case& c : cases) {
    DecimalText decimal;
    ASSERT_TRUE(ReadDecimalText(c.text, &decimal)) << c.text;
    EXPECT_EQ(CompareCount(decimal, c.digits), c.count) << c.text;
  }
}

TEST(Classifier, ReadsSignDigitsAndExponent) {
  DecimalText decimal;
  ASSERT_TRUE(ReadDecimalText("-0,000123450e+003", &decimal));
  EXPECT_TRUE(decimal.negative);
  EXPECT_EQ(decimal.exponent, -1);
  EXPECT_EQ(decimal.written, 6);
  EXPECT_EQ(decimal.significant, 5);
  EXPECT_EQ(std::string(decimal.digits, decimal.written), "123450");
}

TEST(Reference, IsTheCorrectlyRoundedDigitsTiesToEven) {
  const Real10 ln2{0xB17217F7D1CF79AC, 0x3FFE};  // 0.69314718055994530942869...
  const Real10 pi{0xC90FDAA22168C235, 0x4000};
  const Real10 eighth{0x8000000000000000, 0x3FFC};
  EXPECT_EQ(Reference(ln2, 19), "6.931471805599453094e-01");
  EXPECT_EQ(Reference(pi, 18), "3.14159265358979324e+00");
  EXPECT_EQ(Reference(eighth, 2), "1.2e-01");
  EXPECT_EQ(Reference(0.1, 17), "1.0000000000000001e-01");
  EXPECT_EQ(Reference(FromBits(1), 15), "4.94065645841247e-324");
  EXPECT_EQ(Reference(1234567.5, 7), "1.234568e+06");
  EXPECT_EQ(Reference(1234568.5, 7), "1.234568e+06");
  EXPECT_EQ(Reference(1e22, 1), "1e+22");
}

TEST(ReadBack, AcceptsTextsWithinOneUnitOfTheReference) {
  struct Case {
    const char* text;
    const char* reference;
    bool within;
  };
  const Case cases[] = {
      {"3,14159265358979", "3.14159265358979e+00", true},
      {"3.14159265358978", "3.14159265358979e+00", true},
      {"3.14159265358977", "3.14159265358979e+00", false},
      {"9.999999e+05", "1.000000e+06", true},
      {"9.999998e+05", "1.000000e+06", false},
      {"1000001.0", "1.000000e+06", true},
      {"-2.500001", "-2.500000e+00", true},
      {"-2.500002", "-2.500000e+00", false},
      {"0.6931471805599453095", "6.931471805599453094e-01", true},
      {"0.6931471805599453096", "6.931471805599453094e-01", false},
      {"1.#INF", "1.000000e+00", false},
      {"0.1.0000000", "1.000000e-01", false},
      {"", "1.000000e+00", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadsBack(c.text, c.reference), c.within) << c.text << " vs " << c.reference;
}

// Str$ with 19 digits and the routines that take every REAL8.
constexpr InputRange Str19Real10{true, 19, -455, 537, false, true};
constexpr InputRange Str7Real10{true, 7, -494, 497, false, false};
constexpr InputRange AllReal8{false, 15, -1022, 1023, true, false};

TEST(InputMix, IsDrawnByIndexAndStaysInRange) {
  for (const InputRange& range : {Str19Real10, Str7Real10, AllReal8}) {
    for (uint64_t index = 0; index < 20000; ++index) {
      const VerifyInput input = DrawInput(range, 42, 3, index);
      ASSERT_TRUE(InRange(range, input)) << index;
      const VerifyInput again = DrawInput(range, 42, 3, index);
      ASSERT_TRUE(input.real10 == again.real10 && std::memcmp(&input.real8, &again.real8, sizeof(double)) == 0);
    }
  }
  const VerifyInput a = DrawInput(AllReal8, 1, 0, 5), b = DrawInput(AllReal8, 2, 0, 5), c = DrawInput(AllReal8, 1, 1, 5);
  EXPECT_NE(a.real8, b.real8);
  EXPECT_NE(a.real8, c.real8);
}

TEST(InputMix, HoldsEachKindInItsSlots) {
  int subnormals = 0, whole = 0, shortDecimals = 0, halfway = 0, powers = 0;
  for (uint64_t index = 0; index < 2000; ++index) {
    const VerifyInput real8 = DrawInput(AllReal8, 9, 0, index);
    const VerifyInput real10 = DrawInput(Str7Real10, 9, 0, index);
    const std::string nine = Reference(real10.real10, 9);
    switch (index % MixSlots) {
      case 8: case 9: case 10:  // 1 to 6 digits: the seventh is a zero
        shortDecimals += Reference(real8.real8, 7).find("0e") != std::string::npos;
        break;
      case 11: case 12: case 13:  // seven digits, then a 5 at the eighth
        halfway += nine.find("50e") != std::string::npos;
        break;
      case 14: case 15:
        powers += Reference(real10.real10, 4).find("1.000e") != std::string::npos;
        break;
      case 16: case 17:
        whole += std::floor(real8.real8) == real8.real8 && std::fabs(real8.real8) < 0x1p53;
        break;
      case 18: case 19:
        subnormals += std::fpclassify(real8.real8) == FP_SUBNORMAL;
        break;
    }
  }
  EXPECT_EQ(shortDecimals, 300);
  EXPECT_EQ(halfway, 300);
  EXPECT_EQ(powers, 200);
  EXPECT_EQ(whole, 200);
  EXPECT_EQ(subnormals, 200);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

ProgramResult Verify(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {FLOATBENCH_BINARY, "verify"});
  return RunProgram(arguments);
}

TEST(VerifyCommand, SmallRunIsStableAcrossRunsAndWorkerCounts) {
  const ProgramResult first = Verify({"--count", "1000", "--seed", "7", "--workers", "1"});
  const ProgramResult second = Verify({"--count", "1000", "--seed", "7", "--workers", "1"});
  const ProgramResult three = Verify({"--count", "1000", "--seed", "7", "--workers", "3"});
  ASSERT_EQ(first.exitCode, 0) << first.errorOutput;
  EXPECT_EQ(first.errorOutput, "");  // no progress bar without a terminal
  EXPECT_EQ(second.output, first.output);
  EXPECT_EQ(three.output, first.output);
  const std::vector<std::string> lines = Lines(first.output);
  ASSERT_EQ(lines.size(), 27u) << first.output;
  EXPECT_EQ(lines[0], "floatbench verify: 1000 inputs per row, seed 7");
  EXPECT_EQ(lines[2],
            "routine          operand digits     inputs     correctly rounded 1 unit off      worse not read back");
  EXPECT_EQ(lines[3].substr(0, 43), "Str$             REAL10       7       1000 ");
  EXPECT_EQ(lines[13],
            "printf \"%.16e\"   REAL8       17       1000       1000 100.0000 %          0          0             0");
  EXPECT_EQ(lines[26], "printf \"%.16e\"   REAL8   17  none: every text correctly rounded");
}

// Standard error on a terminal, standard output to /dev/null: what the terminal shows.
std::string ProgressOnATerminal(std::vector<std::string> arguments) {
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::string shown;
  char chunk[4096];
  for (ssize_t n; (n = read(terminal, chunk, sizeof chunk)) > 0;) shown.append(chunk, n);
  close(terminal);
  waitpid(child, nullptr, 0);
  return shown;
}

TEST(VerifyCommand, ShowsProgressOnlyOnATerminal) {
  const std::string shown =
      ProgressOnATerminal({FLOATBENCH_BINARY, "verify", "--count", "50000", "--routine", "printf"});
  EXPECT_EQ(shown.rfind("\rverify [" + std::string(40, '.') + "]   0 %", 0), 0u) << shown;
  EXPECT_NE(shown.find("\rverify [########################################] 100 %"), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 62), "\r" + std::string(60, ' ') + "\r");  // cleared at the end
}

TEST(VerifyCommand, OtherSeedsOtherInputs) {
  const ProgramResult seven = Verify({"--count", "1000", "--seed", "7", "--routine", "r8tostr"});
  const ProgramResult eight = Verify({"--count", "1000", "--seed", "8", "--routine", "r8tostr"});
  ASSERT_EQ(seven.exitCode, 0);
  EXPECT_NE(Lines(seven.output).back(), Lines(eight.output).back());
}

TEST(VerifyCommand, PrintfControlIsExactOverAFullMix) {
  const ProgramResult result = Verify({"--count", "200000", "--routine", "printf"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::vector<std::string> lines = Lines(result.output);
  ASSERT_EQ(lines.size(), 7u) << result.output;
  EXPECT_EQ(lines[3],
            "printf \"%.16e\"   REAL8       17     200000     200000 100.0000 %          0          0             0");
}

TEST(VerifyCommand, RoutineSelectsRowsThatMatchTheFullRun) {
  const ProgramResult all = Verify({"--count", "1000", "--seed", "3"});
  const ProgramResult str8 = Verify({"--count", "1000", "--seed", "3", "--routine", "str-real8"});
  ASSERT_EQ(str8.exitCode, 0);
  const std::vector<std::string> full = Lines(all.output), part = Lines(str8.output);
  ASSERT_EQ(part.size(), 13u) << str8.output;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(part[3 + i], full[7 + i]);    // the counts
    EXPECT_EQ(part[9 + i], full[20 + i]);  // the worst cases
  }
}

TEST(VerifyCommand, JsonHoldsTheSameTable) {
  const std::string path = testing::TempDir() + "verify_test.json";
  const ProgramResult result = Verify({"--count", "1000", "--seed", "7", "--json", path});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  std::ifstream file(path);
  std::stringstream json;
  json << file.rdbuf();
  const std::vector<std::string> lines = Lines(result.output);
  for (int row = 3; row <= 13; ++row) {
    std::istringstream fields(lines[row].substr(lines[row].find("REAL")));
    std::string operand, share, percent;
    unsigned long long digits, inputs, exact, oneOff, worse, notReadBack;
    fields >> operand >> digits >> inputs >> exact >> share >> percent >> oneOff >> worse >> notReadBack;
    const std::string expected = "\"operand\": \"" + operand + "\", \"digits\": " + std::to_string(digits) +
                                 ", \"inputs\": " + std::to_string(inputs) +
                                 ", \"correctlyRounded\": " + std::to_string(exact) + ", \"share\": " + share +
                                 ", \"oneUnitOff\": " + std::to_string(oneOff) + ", \"worse\": " +
                                 std::to_string(worse) + ", \"notReadBack\": " + std::to_string(notReadBack);
    EXPECT_NE(json.str().find(expected), std::string::npos) << expected << "\n" << json.str();
  }
  EXPECT_NE(json.str().find("{\"routine\": \"printf \\\"%.16e\\\"\", \"operand\": \"REAL8\", \"digits\": 17, "
                            "\"inputs\": 1000, \"correctlyRounded\": 1000, \"share\": 100.0000, \"oneUnitOff\": 0, "
                            "\"worse\": 0, \"notReadBack\": 0, \"worst\": null}"),
            std::string::npos)
      << json.str();
  std::remove(path.c_str());
}

TEST(VerifyCommand, BadOptionsAreUsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"--count", "0"}, "--count takes a whole number from 1 to 1000000000, not '0'"},
      {{"--count", "abc"}, "not 'abc'"},
      {{"--count", "-5"}, "not '-5'"},
      {{"--count", "1000000001"}, "not '1000000001'"},
      {{"--count"}, "missing value after '--count'"},
      {{"--seed", "-1"}, "--seed takes a whole number from 0 to 18446744073709551615, not '-1'"},
      {{"--seed", "18446744073709551616"}, "not '18446744073709551616'"},
      {{"--routine", "frob"}, "--routine takes all, str, str-real10, str-real8, r8tostr, floattostr or printf, not 'frob'"},
      {{"--workers", "0"}, "--workers takes a whole number from 1 to 1024, not '0'"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--json"}, "missing value after '--json'"},
      {{"--json", "--count", "5"}, "missing value after '--json'"},
      {{"--count", "--workers", "2"}, "missing value after '--count'"},
      {{"--routine", ""}, "missing value after '--routine'"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Verify(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << c.message;
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errorOutput.rfind("floatbench verify: ", 0), 0u) << result.errorOutput;
    EXPECT_NE(result.errorOutput.find(c.message), std::string::npos) << result.errorOutput;
  }
}

TEST(VerifyCommand, UnwritableJsonIsAFailureBeforeTheRun) {
  const ProgramResult result = Verify({"--count", "1000", "--json", "/nonexistent-dir/verify.json"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errorOutput,
            "floatbench verify: cannot write '/nonexistent-dir/verify.json': No such file or directory\n");
}

TEST(VerifyCommand, AJsonFileThatCannotBeWrittenWholeLeavesTheOldOne) {
  // A file size limit makes the JSON file's writes fail (EFBIG, with SIGXFSZ ignored, as the
  // child inherits both) after its first 1024 bytes; the table goes to a pipe and is whole.
  const TempFolder folder;
  const std::string path = folder / "verify.json";
  const std::string old = "{\"from\": \"an earlier run\"}\n";
  std::ofstream(path) << old;
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  const rlimit limit{1024, saved.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limit);
  const sighandler_t handler = signal(SIGXFSZ, SIG_IGN);
  const ProgramResult result = Verify({"--count", "1000", "--seed", "7", "--json", path});
  signal(SIGXFSZ, handler);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(Lines(result.output).size(), 27u) << result.output;
  EXPECT_EQ(result.errorOutput, "floatbench verify: cannot write '" + path + "': File too large\n");
  std::ifstream file(path);
  std::stringstream kept;
  kept << file.rdbuf();
  EXPECT_EQ(kept.str(), old);
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"verify.json"});  // no temporary file beside it
}

TEST(VerifyCommand, ATableThatCannotBeWrittenIsAFailure) {
  const ProgramResult result = RunProgramWithBrokenOutput(
      {FLOATBENCH_BINARY, "verify", "--count", "100", "--routine", "printf"}, BrokenOutput::Full);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.errorOutput, "floatbench verify: cannot write to standard output: No space left on device\n");
}

TEST(VerifyCommand, HelpStatesTheMixAndTheRanges) {
  const ProgramResult result = Verify({"--help"});
  EXPECT_EQ(result.exitCode, 0);
  for (const char* line : {"  8 uniform bit patterns: exponent and significand uniform within the range\n",
                           "  Str$             REAL10 19 digits  2^-455 <= |v| < 2^538, first 19 digits below "
                           "9223372036854775000 (2^63)\n",
                           "  R8ToStr          REAL8  15 digits  2^-1022 <= |v| < 2^1024, and subnormals\n"})
    EXPECT_NE(result.output.find(line), std::string::npos) << line;
  for (const char* option : {"\n  --count N ", "\n  --seed S ", "\n  --routine NAME ", "\n  --json FILE ",
                             "\n  --workers W ", "\n  -h, --help ", "\nexit status: "})
    EXPECT_NE(result.output.find(option), std::string::npos) << option;
  EXPECT_EQ(Verify({"-h"}).output, result.output);
}

}  // namespace
