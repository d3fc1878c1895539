// convert's printf format reader, called directly.
#include <gtest/gtest.h>

#include <string>

#include "convert/printf_format.h"

using namespace floatbench;
using namespace floatbench::convert;

namespace {

// Each row is a whole format that must be accepted, with the L modifier alone deciding the flag:
// %.17Lf sets it, %.17f clears it. Flags, width and precision may stand together, a lone point
// passes as a precision, and %% is literal text that does not count as a conversion.
TEST(PrintfFormat, TakesOneConversionOfARealAmongLiteralText) {
  struct Case {
    std::string format;
    bool longDouble;
  };
  const Case cases[] = {
      {"%f", false},
      {"%.17f", false},
      {"%.17Lf", true},
      {"%e", false}, {"%E", false}, {"%F", false}, {"%g", false}, {"%G", false}, {"%a", false},
      {"%LA", true},
      {"%%%+012.3e%%", false},
      {"100%% = %#-+ 010.Lg!", true},
      {"%9999.9999Lf", true},
      {"%.f", false},
      {"\t%.1f\\\r\n", false},
      {std::string(254, 'x') + "%f", false},  // 256 bytes: the longest taken
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected flag, so a reader that left it unwritten would fail
    // the row.
    bool longDouble = !c.longDouble;
    EXPECT_EQ(CheckPrintfFormat(c.format.c_str(), longDouble), nullptr) << c.format;
    EXPECT_EQ(longDouble, c.longDouble) << c.format;
  }
}

// The rows compare the full message, not just the refusal. The last format has 255 + 2 = 257
// bytes, one more than the longest accepted above.
TEST(PrintfFormat, RefusesAnythingElseWithTheReason) {
  const std::string Conversion =
      "takes one conversion of a real only: %[-+ #0][width][.precision][L] and one of f F e E g G "
      "a A";
  struct Case {
    std::string format;
    std::string problem;
  };
  const Case cases[] = {
      {"%n", Conversion},   {"%s", Conversion},   {"%d", Conversion},    {"%p", Conversion},
      {"%*f", Conversion},  {"%.*f", Conversion}, {"%lf", Conversion},   {"%hf", Conversion},
      {"%'f", Conversion},  {"%I64f", Conversion}, {"%1$f", Conversion}, {"%Lx", Conversion},
      {"%LLf", Conversion}, {"100%", Conversion}, {"%-%f", Conversion},
      {"%f%f", "has more than one conversion (write %% for a percent sign)"},
      {"%f %e", "has more than one conversion (write %% for a percent sign)"},
      {"no conversion", "has no conversion (one of %f %F %e %E %g %G %a %A)"},
      {"%%", "has no conversion (one of %f %F %e %E %g %G %a %A)"},
      {"", "has no conversion (one of %f %F %e %E %g %G %a %A)"},
      {"%12345f", "has a width of more than 4 digits"},
      {"%.12345f", "has a precision of more than 4 digits"},
      {std::string(255, 'x') + "%f", "longer than 256 characters"},
  };
  for (const Case& c : cases) {
    bool longDouble = false;
    const char* problem = CheckPrintfFormat(c.format.c_str(), longDouble);
    // Stops here on null, because the next line reads the characters that problem points to.
    ASSERT_NE(problem, nullptr) << c.format;
    EXPECT_EQ(problem, c.problem) << c.format;
  }
}

}  // namespace
