#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "driver/test_constants.h"

#include "tests/support/values.h"
#include "tests/support/program_runner.h"

using namespace floatbench;

namespace {

TEST(TestConstants, HoldTheX87BitPatterns) {
  LoadTestConstants();
  struct Row {
    const Real10& real10;
    const double& real8;
    uint16_t signExponent;
    uint64_t significand;
    uint64_t real8Bits;
  };
  const Row rows[] = {
      {MyPI, MyPI_R8, 0x4000, 0xC90FDAA22168C235, 0x400921FB54442D18},
      {MyL2E, MyL2E_R8, 0x3FFF, 0xB8AA3B295C17F0BC, 0x3FF71547652B82FE},
      {MyL2T, MyL2T_R8, 0x4000, 0xD49A784BCD1B8AFE, 0x400A934F0979A371},
      {MyLG2, MyLG2_R8, 0x3FFD, 0x9A209A84FBCFF799, 0x3FD34413509F79FF},
      {MyLN2, MyLN2_R8, 0x3FFE, 0xB17217F7D1CF79AC, 0x3FE62E42FEFA39EF},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.real10.signExponent, row.signExponent);
    EXPECT_EQ(row.real10.significand, row.significand);
    EXPECT_EQ(BitsOf(row.real8), row.real8Bits);
  }
  MyPI = Real10{};
  MyPI_R8 = 0;
  ReloadPi();
  EXPECT_EQ(MyPI.significand, 0xC90FDAA22168C235u);
  EXPECT_EQ(BitsOf(MyPI_R8), 0x400921FB54442D18u);
}

TEST(Program, UnknownCommandIsAUsageError) {
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "frobnicate"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.output, "");
  EXPECT_NE(result.errorOutput.find("unknown command 'frobnicate'"), std::string::npos);
}

TEST(Program, HelpGivesEveryCommandItsUsage) {
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "--help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errorOutput, "");
  for (const char* line :
       {"usage: floatbench\n      run the report",
        "usage: floatbench convert ROUTINE [--format TEXT] [--type TYPE] [--raw] [VALUE...]\n"
        "      one routine (str r8tostr floattostr dwtoa u64tostr printf) or all on values",
        "usage: floatbench verify [--count N] [--seed S] [--routine NAME] [--json FILE] "
        "[--workers W]\n      how often",
        "usage: floatbench compare [--inputs pi|random|decimals|all] [--json FILE] [--csv FILE] "
        "[--svg FILE]\n      cycles per call"})
    EXPECT_NE(result.output.find(line), std::string::npos) << line;
}

}  // namespace
