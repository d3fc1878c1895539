// The report as a person sees it: the whole standard output of `floatbench </dev/null`, byte
// for byte, with only the six cycle figures masked.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "driver/c_runtime.h"
#include "tests/support/measured_loops.h"
#include "tests/support/program_runner.h"

namespace {

// Text for the "crt" lines only. The values passed in lie between 0 and 4, so the result is one
// digit, a point and 17 decimals: 19 characters in a 64-byte buffer.
std::string Printf17(double value) {
  char text[64];
  CrtSprintf(text, "%.17f", value);  // the C runtime's digits are its own
  return text;
}

// Builds the text in print order, with "#" where MaskFigures puts its placeholder. Line ends are
// irregular and must stay so: "\r\n\n" ends a line and leaves an empty one, and most pieces begin
// with a line end instead of closing with one.
std::string ExpectedReport() {
  const double pi = 3.141592653589793, log2e = 1.4426950408889634, log2ten = 3.321928094887362,
               log10two = 0.30102999566398120, ln2 = 0.69314718055994531;
  std::string report = "\r\n\nTesting float$\r\n\t1234567890123456789 digits precision";
  report += "\r\nPI\t3.14159265358979323846 (there are many more digits...)\r\nStr$\t";
  report += "3.14159265358979324\r\ncrt\t" + Printf17(pi) + "\t  (CRT printf or sprintf)";
  report += "\r\nR8ToStr\t3,14159265358979\t  (velto)";
  report += "\r\nFloatTo\t3.141593\t\t  (Tarvik lib FloatToStr)";
  struct Block {
    const char* heading;
    const char* str;
    double real8;
    const char* r8tostr;
    const char* floattostr;
  };
  // Str$ and R8ToStr texts are literals, so a changed last digit shows up. For Lge(2), Str$ is
  // expected to end in 3095 although the heading ends in 3094. FloatToStr drops trailing zeros:
  // 0.3010300 appears as 0.30103.
  const Block blocks[] = {
      {"Log2(e)\t1.4426950408889634070", "1.44269504088896341", log2e, "1,44269504088896",
       "1.442695"},
      {"Lg2(10)\t3.3219280948873623480", "3.32192809488736235", log2ten, "3,32192809488736",
       "3.321928"},
      {"Lg10(2)\t0.3010299956639811952", "0.301029995663981195", log10two, "0,301029995663981",
       "0.30103"},
      {"Lge(2)\t0.6931471805599453094", "0.6931471805599453095", ln2, "0,693147180559945",
       "0.6931472"},
  };
  for (const Block& block : blocks) {
    report += std::string("\r\n\n") + block.heading + "\r\nStr$\t" + block.str + "\r\ncrt\t" +
              Printf17(block.real8) + "\r\nR8ToStr\t" + block.r8tostr + "\t  (velto)" +
              "\r\nFloatTo\t" + block.floattostr;
  }
  report += "\r\n\nTesting float$/printf";
  report += "\r\nPI   \t3.1415926535897932384626433832795\r\nStr$\t";
  report += "3.14159265358979324\r\ncrt\t" + Printf17(pi) + "\r\n\n";
  report += "#\tStr$('%7f', MyPI)\t3.141593\r\n";
  report += "#\tcycles for Str$    \t3.14159265358979\r\n";
  report += "#\tcycles for R8ToStr\t3,14159265358979\r\n";
  report += "#\tcycles for FloatToStr\r\n";
  report += "#\tcycles for crt_sprintf\r\n";
  report += "#\tcycles for dwtoa\r\n";
  report += "\r\n--- ok ---\r\r\n";
  return report;
}

// A figure, and the "*" or "~" that may follow the robust one, at the start of a timing line.
std::string MaskFigures(const std::string& output, int* masked) {
  // The lookahead demands a timing label without consuming it, so other lines that hold digits
  // stay unmasked. Group 1 holds the line feed before the figure, which the replacement must put
  // back: "\n-17~\tcycles for dwtoa" becomes "\n#\tcycles for dwtoa".
  static const std::regex figure("(^|\n)-?[0-9]+[*~]?\t(?=Str\\$\\('|cycles for )");
  *masked = static_cast<int>(std::distance(
      std::sregex_iterator(output.begin(), output.end(), figure), std::sregex_iterator()));
  return std::regex_replace(output, figure, "$1#\t");
}

TEST(Report, MatchesByteForByteWithFiguresMasked) {
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errorOutput, "");
  int masked = 0;
  EXPECT_EQ(MaskFigures(result.output, &masked), ExpectedReport());
  // Read after the comparison above, which sets it. It also rules out a program that prints a
  // literal "#" in place of a figure, since that would match the expected text unmasked.
  EXPECT_EQ(masked, 6);
}

TEST(Report, TimingLinesAreLinesFortyToFortyFive) {
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY});
  std::vector<std::string> lines;
  std::stringstream stream(result.output);
  // getline drops the line feed but keeps the carriage return, so "\r\n\n" yields "\r" or text
  // ending in it, then an empty line. The final line feed adds no extra entry: 47 line feeds give
  // 47 lines.
  for (std::string line; std::getline(stream, line, '\n');) lines.push_back(line);
  ASSERT_EQ(lines.size(), 47u);  // line k is lines[k - 1]
  EXPECT_NE(lines[39].find("Str$('%7f', MyPI)\t3.141593"), std::string::npos);
  EXPECT_NE(lines[44].find("\tcycles for dwtoa"), std::string::npos);
  EXPECT_EQ(lines[45], "\r");
  EXPECT_EQ(lines[46], "--- ok ---\r\r");
}

// The measured loops as compiled into the program: both loop heads of every instantiation at a
// 16-byte boundary, the counter in memory, and the timed call right in the measured loop.
TEST(Report, MeasuredLoopsAreAlignedAndHoldTheCall) {
#ifdef _WIN32
  GTEST_SKIP() << "the listing is read on Linux: objdump does not run under wine";
#endif
  const std::vector<MeasuredFunction> functions = MeasuredFunctions("floatbench::RunSpeedHalf()::");
  for (const MeasuredFunction& function : functions) {
    // Fatal, because loops[0] and loops[1] are indexed below.
    ASSERT_EQ(function.loops.size(), 2u) << function.name;
    for (const MeasuredLoop& loop : function.loops)
      EXPECT_EQ(loop.head % 16, 0u) << function.name;
    EXPECT_FALSE(function.loops[0].holdsCall) << "the calibration loop is empty: "
                                              << function.name;
    EXPECT_TRUE(function.loops[1].holdsCall) << "the measured loop calls the routine: "
                                             << function.name;
  }
  // Needed besides the loop above, which would pass without checking anything if the list came
  // back empty.
  EXPECT_EQ(functions.size(), 6u) << "one instantiation per timed operation";
}

}  // namespace
