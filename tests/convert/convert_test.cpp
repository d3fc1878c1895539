// The convert command through the built program: its texts against the routines' own calls,
// its escapes, its input forms, its streaming of standard input and its refusals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "converters/converters.h"
#include "tests/support/program_runner.h"
#include "tests/support/values.h"
#include "r8tostr/r8tostr.h"
#include "strexact/strexact.h"
#include "strfmt/strfmt.h"

using namespace floatbench;

namespace {

ProgramResult Convert(std::vector<std::string> arguments, const char* inputPath = "/dev/null") {
  arguments.insert(arguments.begin(), {FLOATBENCH_BINARY, "convert"});
  return RunProgram(arguments, inputPath);
}

// A file holding the text, removed when the test ends.
class InputFile {
 public:
  explicit InputFile(const std::string& text) {
    std::snprintf(path_, sizeof path_, "%s", "/tmp/convert_test_XXXXXX");
#ifdef _WIN32
    const int descriptor = _mktemp_s(path_, sizeof path_) == 0
                               ? _open(path_, _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, 0600)
                               : -1;
#else
    const int descriptor = mkstemp(path_);
#endif
    EXPECT_GE(descriptor, 0);
    EXPECT_EQ(write(descriptor, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(descriptor);
  }
  ~InputFile() { unlink(path_); }
  const char* path() const { return path_; }

 private:
  char path_[64];
};

// The routines' own texts, by the library calls the command makes.
std::string StrText(const char* format, uint32_t descriptor, const void* operand) {
  ArgSlots[0] = reinterpret_cast<uintptr_t>(operand);
  return Str(format, descriptor);
}

std::string StrInt32Text(const char* format, int32_t value) {
  ArgSlots[0] = static_cast<uint32_t>(value);
  return Str(format, 0);
}

std::string StrExactText(const char* format, uint32_t descriptor, const void* operand) {
  ArgSlots[0] = reinterpret_cast<uintptr_t>(operand);
  return StrExact(format, descriptor);
}

std::string StrExactInt32Text(const char* format, int32_t value) {
  ArgSlots[0] = static_cast<uint32_t>(value);
  return StrExact(format, 0);
}

std::string R8Text(double value) {
  char text[23];
  R8ToStr(value, text);
  return text;
}

std::string FloatText(double value) {
  char text[18];
  FloatToStr(value, text);
  return text;
}

std::string DwordText(int32_t value) {
  char text[12];
  dwtoa(value, text);
  return text;
}

std::string U64Text(uint64_t value) {
  char text[21];
  U64ToStr(value, text);
  return text;
}

std::string PrintfText(const char* format, double value) {
  char text[512];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string PrintfLongText(const char* format, long double value) {
  char text[512];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Each text on its line, CR, LF, tab and backslash written as escapes.
std::string Escaped(const std::string& text) {
  std::string line;
  for (const char c : text) {
    switch (c) {
      case '\r': line += "\\r"; break;
      case '\n': line += "\\n"; break;
      case '\t': line += "\\t"; break;
      case '\\': line += "\\\\"; break;
      default: line += c;
    }
  }
  return line + "\n";
}

const Real10 PiReal10{0xC90FDAA22168C235, 0x4000};

TEST(Convert, EachRoutineWritesTheLibrarysText) {
  const Real10 nearestTenth = NearestReal10("0.1");
  const double tenth = 0.1, pi = 3.141592653589793;
  const float tenthReal4 = 0.1f;
  const int64_t large = 1234567890123456789;
  struct Row {
    std::vector<std::string> arguments;
    std::string expected;
  };
  const Row rows[] = {
      {{"str", "3.14159265358979323846"}, StrText("%f", 0x18, &PiReal10)},
      {{"str", "--format", "%If", "0.1"}, StrText("%If", 0x18, &nearestTenth)},
      {{"str", "--format", "0", "3.14159265358979323846"}, StrText(FormatPlain, 0x18, &PiReal10)},
      {{"str", "--type", "real8", "--format", "%Ff", "0.1"}, StrText("%Ff", 0x10, &tenth)},
      {{"str", "--type", "real4", "--format", "%If", "0.1"}, StrText("%If", 0x08, &tenthReal4)},
      {{"str", "--type", "int32", "--format", "1", "-12345"}, StrInt32Text(FormatInteger, -12345)},
      {{"str", "--type", "int64", "--format", "%Jf", "1234567890123456789"},
       StrText("%Jf", 0x30, &large)},
      {{"strexact", "3.14159265358979323846"}, StrExactText("%f", 0x18, &PiReal10)},
      {{"strexact", "--format", "%Jf", "0.1"}, StrExactText("%Jf", 0x18, &nearestTenth)},
      {{"strexact", "--format", "0", "3.14159265358979323846"}, StrExactText(FormatPlain, 0x18, &PiReal10)},
      {{"strexact", "--type", "real8", "--format", "%If", "0.1"}, StrExactText("%If", 0x10, &tenth)},
      {{"strexact", "--type", "real4", "--format", "%Jf", "0.1"}, StrExactText("%Jf", 0x08, &tenthReal4)},
      {{"strexact", "--type", "int32", "--format", "1", "-12345"}, StrExactInt32Text(FormatInteger, -12345)},
      {{"strexact", "--type", "int64", "--format", "%Ff", "1234567890123456789"},
       StrExactText("%Ff", 0x30, &large)},
      {{"r8tostr", "0.1"}, R8Text(0.1)},
      {{"r8tostr", "-1.5e-5"}, R8Text(-1.5e-5)},
      {{"r8tostr", "1e16"}, R8Text(1e16)},
      {{"floattostr", "3.141592653589793"}, FloatText(pi)},
      {{"floattostr", "1e-7"}, FloatText(1e-7)},
      {{"dwtoa", "-2147483648"}, DwordText(INT32_MIN)},
      {{"dwtoa", "12345678"}, DwordText(12345678)},
      {{"u64tostr", "18446744073709551615"}, U64Text(UINT64_MAX)},
      {{"u64tostr", "0"}, U64Text(0)},
      {{"printf", "0.1"}, PrintfText("%.17f", 0.1)},
      {{"printf", "--format", "%%%+012.3e%%", "-2.5"}, PrintfText("%%%+012.3e%%", -2.5)},
      {{"printf", "--format", "%.25Lg", "0.1"}, PrintfLongText("%.25Lg", std::strtold("0.1", nullptr))},
  };
  for (const Row& row : rows) {
    const ProgramResult result = Convert(row.arguments);
    EXPECT_EQ(result.exitCode, 0) << row.arguments[0] << " " << row.arguments.back();
    EXPECT_EQ(result.output, Escaped(row.expected)) << row.arguments[0] << " " << row.arguments.back();
    EXPECT_EQ(result.errorOutput, "");
  }
}

TEST(Convert, TextsAreTheKnownOnes) {
  // Beside the library comparison: a few texts a person can check by eye.
  struct Row {
    std::vector<std::string> arguments;
    const char* output;
  };
  const Row rows[] = {
      {{"str", "--format", "%If", "3.14159265358979323846"}, "3.14159265358979324\n"},
      // Where Str$ rounds the 18th digit up and past a power of ten, StrExact does not.
      {{"str", "--format", "%If", "0xC0029FFFFFFFFFFFFFCA"}, "-10.0000000000000000\n"},
      {{"strexact", "--format", "%If", "0xC0029FFFFFFFFFFFFFCA"}, "-9.99999999999999995\n"},
      {{"strexact", "--format", "%Jf", "3.14159265358979323846"}, "3.141592653589793239\n"},
      // An exact tie at 7 digits: Str$ rounds half up, StrExact to even.
      {{"str", "--type", "real8", "12345665", "12345675"}, "1.234567e+07\n1.234568e+07\n"},
      {{"strexact", "--type", "real8", "12345665", "12345675"}, "1.234566e+07\n1.234568e+07\n"},
      {{"strexact", "--type", "real8", "--format", "%Jf", "0.1"}, "0.1000000000000000056\n"},
      {{"r8tostr", "3.141592653589793", "1e15", "-0"}, "3,14159265358979\n1e+015\n-0\n"},
      {{"floattostr", "0.30102999566398120", "123456789012345"}, "0.30103\n123456789012345\n"},
      {{"dwtoa", "0", "-1", "2147483647"}, "0\n-1\n2147483647\n"},
      {{"printf", "--format", "%.3f", "2.0005"}, "2.001\n"},
  };
  for (const Row& row : rows) {
    const ProgramResult result = Convert(row.arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, row.output);
  }
}

TEST(Convert, EscapesKeepEachTextOnItsLine) {
  // Str expands backslash-n and backslash-t of its format; a backslash before anything else it
  // copies. printf copies its literal text as it is.
  const ProgramResult str = Convert({"str", "--format", "a\\tb%7f\\n\\x", "3.14159265358979323846"});
  EXPECT_EQ(str.exitCode, 0);
  EXPECT_EQ(str.output, "a\\tb3.141593\\r\\n\\\\x\n");
  const ProgramResult printf = Convert({"printf", "--format", "\t%.1f\\\r\n", "2"});
  EXPECT_EQ(printf.output, "\\t2.0\\\\\\r\\n\n");
}

TEST(Convert, RawWritesTheBytesUnchanged) {
  const ProgramResult result =
      Convert({"str", "--raw", "--format", "a\\tb%7f\\n\\x", "3.14159265358979323846", "1"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "a\tb3.141593\r\n\\x\na\tb1.000000\r\n\\x\n");
}

TEST(Convert, BitPatternsAreExact) {
  struct Row {
    std::vector<std::string> arguments;
    const char* output;
  };
  const Row rows[] = {
      {{"str", "--format", "%If", "0x4000C90FDAA22168C235"}, "3.14159265358979324\n"},
      {{"str", "--format", "%If", "0x3FFBcccccccccccccccd"}, "0.100000000000000000\n"},
      {{"str", "--type", "real4", "--format", "%If", "0x3DCCCCCD"}, "0.100000001490116119\n"},
      {{"r8tostr", "0x400921FB54442D18", "0x7FF0000000000001", "0xFFF8000000000000"},
       "3,14159265358979\n1.#SNAN\n-1.#QNAN\n"},
      {{"r8tostr", "0x0000000000000001"}, "4,94065645841247e-324\n"},
      {{"printf", "--format", "%La", "0x3FFFC000000000000000"}, "0xcp-3\n"},
      {{"dwtoa", "0xFFFFFFFF", "0x80000000", "0x7b"}, "-1\n-2147483648\n123\n"},
      {{"u64tostr", "0xFFFFFFFFFFFFFFFF"}, "18446744073709551615\n"},
      {{"str", "--type", "int64", "--format", "1", "0xFFFFFFFFFFFFFFFB"}, "-5\n"},
  };
  for (const Row& row : rows) {
    const ProgramResult result = Convert(row.arguments);
    EXPECT_EQ(result.exitCode, 0) << row.arguments.back();
    EXPECT_EQ(result.output, row.output) << row.arguments.back();
  }
  // A pattern of the wrong width is not silently taken as another type's.
  const ProgramResult wrong = Convert({"r8tostr", "0x3DCCCCCD", "0x400921FB54442D1800", "0x400921FB54442D1G"});
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_EQ(wrong.output, "! a REAL8 bit pattern is 0x and exactly 16 hex digits\n"
                              "! a REAL8 bit pattern is 0x and exactly 16 hex digits\n"
                              "! a REAL8 bit pattern is 0x and exactly 16 hex digits\n");
  EXPECT_NE(wrong.errorOutput.find("'0x3DCCCCCD': a REAL8 bit pattern is 0x and exactly 16 hex digits"),
            std::string::npos);
  EXPECT_NE(wrong.errorOutput.find("'0x400921FB54442D1800'"), std::string::npos);
  EXPECT_NE(wrong.errorOutput.find("'0x400921FB54442D1G'"), std::string::npos);
}

TEST(Convert, InfinitiesAndNaN) {
  const double inf = HUGE_VAL;
  const Real10 infReal10{0x8000000000000000, 0x7FFF};
  const ProgramResult r8 = Convert({"r8tostr", "inf", "-inf", "nan"});
  EXPECT_EQ(r8.output, Escaped(R8Text(inf)) + Escaped(R8Text(-inf)) + Escaped(R8Text(std::nan(""))));
  EXPECT_EQ(r8.output, "1.#INF\n-1.#INF\n1.#QNAN\n");
  const ProgramResult str = Convert({"str", "inf", "nan"});
  EXPECT_EQ(str.output, Escaped(StrText("%f", 0x18, &infReal10)) + "0.0\n");
  const ProgramResult notAnInteger = Convert({"dwtoa", "inf"});
  EXPECT_EQ(notAnInteger.exitCode, 1);
}

TEST(Convert, TakesTheSpecialValuesAsPrintfWritesThem) {
  // What printf writes for the infinities and NaNs of either sign, in each conversion's case,
  // read back by convert: the same texts again.
  const double specials[] = {HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan("")};
  for (const char* format : {"%f", "%F", "%e", "%E", "%g", "%G", "%a", "%A"}) {
    std::vector<std::string> arguments = {"printf", "--format", format};
    std::string written;
    for (const double special : specials) {
      arguments.push_back(PrintfText(format, special));
      written += arguments.back() + "\n";
    }
    const ProgramResult result = Convert(arguments);
    EXPECT_EQ(result.exitCode, 0) << format << ": " << result.errorOutput;
    EXPECT_EQ(result.output, written) << format;
  }
  // And as people type them; the sign of a NaN is kept.
  const ProgramResult typed = Convert({"r8tostr", "NaN", "-nan", "INF", "Infinity", "-Infinity", "+inf"});
  EXPECT_EQ(typed.exitCode, 0) << typed.errorOutput;
  EXPECT_EQ(typed.output, "1.#QNAN\n-1.#QNAN\n1.#INF\n1.#INF\n-1.#INF\n1.#INF\n");
}

TEST(Convert, StrGivesItsTextsForTheSpecialValues) {
  // Zero of either sign, NaNs and the encodings the x87 unit rejects (here an unnormal: an
  // exponent without the integer bit) are "0.0"; infinities "1.#INF", in integer mode too.
  const ProgramResult real = Convert({"str", "0", "-0", "nan", "-NaN", "0x40000000000000000000", "inf", "-inf"});
  EXPECT_EQ(real.exitCode, 0);
  EXPECT_EQ(real.output, "0.0\n0.0\n0.0\n0.0\n0.0\n1.#INF\n-1.#INF\n");
  const ProgramResult integer = Convert({"str", "--format", "%i", "-0", "nan", "inf", "-inf"});
  EXPECT_EQ(integer.output, "0\n0\n1.#INF\n-1.#INF\n");
}

TEST(Convert, StrExactGivesItsTextsForTheSpecialValues) {
  // Negative zero keeps its sign, NaNs are named, and an unnormal is what the x87 unit makes of
  // it: the negative quiet NaN.
  const ProgramResult real = Convert({"strexact", "0", "-0", "nan", "-NaN", "0x40000000000000000000", "inf", "-inf"});
  EXPECT_EQ(real.exitCode, 0);
  EXPECT_EQ(real.output, "0.0\n-0.0\n1.#QNAN\n-1.#QNAN\n-1.#QNAN\n1.#INF\n-1.#INF\n");
  const ProgramResult integer = Convert({"strexact", "--format", "%i", "-0", "inf", "-inf", "-2.75"});
  EXPECT_EQ(integer.output, "-0\n1.#INF\n-1.#INF\n-2\n");
}

TEST(Convert, NotesAStrFormatThatReadsLikeAPrintfOne) {
  // Str$ skips the character after '%' (or after the count) unread, so printf's fields
  // become trailing text; the note says so and the text is Str$'s all the same.
  struct Case {
    const char* format;
    const char* output;
    bool noted;
  };
  const Case cases[] = {
      {"%.3f", "1.5000003f\n", true},   // '.' skipped, 7 digits
      {"%10f", "2.0f\n", true},         // the count '1', '0' skipped
      {"%-7f", "1.5000007f\n", true},
      {"%Lf", "1.500000f\n", true},     // a printf length before a letter
      {"%lf", "1.500000f\n", true},
      {"%%", "1.500000\n", true},
      {"%f", "1.500000\n", false},
      {"%7f", "1.500000\n", false},
      {"%If", "1.50000000000000000\n", false},
      {"x = %Ff\\t", "x = 1.50000000000000\\t\n", false},
      {"%i", "1\n", false},
      {"%fe", "1.500000e\n", false},    // 'f' skipped: a letter, its text the writer's own
      {"%", "1.500000\n", false},       // no conversion character at all
      {"0", "1.500000\n", false},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Convert({"str", "--format=" + std::string(c.format), "1.5"});
    EXPECT_EQ(result.exitCode, 0) << c.format;
    EXPECT_EQ(result.output, c.output) << c.format;
    EXPECT_EQ(result.errorOutput.find("floatbench convert: note: in the format '"), c.noted ? 0 : std::string::npos)
        << c.format << ": " << result.errorOutput;
  }
  EXPECT_EQ(Convert({"str", "--format", "%.3f", "1.5"}).errorOutput,
            "floatbench convert: note: in the format '%.3f' Str$ skips '.' as its conversion character, so "
            "'3f' follows the number as text; the digit count is the one character after '%' (%7f: 7 "
            "digits, %Ff: 15, %If: 18, %Jf: 19)\n");
  EXPECT_EQ(Convert({"strexact", "--format", "%10f", "1.5"}).errorOutput,
            "floatbench convert: note: in the format '%10f' StrExact skips '0' as its conversion character, so "
            "'f' follows the number as text; the digit count is the one character after '%' (%7f: 7 "
            "digits, %Ff: 15, %If: 18, %Jf: 19)\n");
  // Only the formats of str and strexact are Str$'s: printf's "%.3f" is printf's.
  EXPECT_EQ(Convert({"printf", "--format", "%.3f", "1.5"}).errorOutput, "");
}

TEST(Convert, DecimalsRoundToTheNearestValueOfTheType) {
  // Half-way and just-past-half-way decimals between neighbouring values of each type.
  struct Row {
    std::vector<std::string> arguments;
    const char* output;
  };
  const Row rows[] = {
      // 2^53 + 1 lies half-way between 2^53 and 2^53 + 2: ties to even.
      {{"printf", "--format", "%.0f", "9007199254740993", "9007199254740993.000001"},
       "9007199254740992\n9007199254740994\n"},
      // Above 2^64 REAL10 neighbours are 2 apart: 2^64 + 1 and 2^64 + 3 are ties, to even.
      {{"printf", "--format", "%.0Lf", "18446744073709551617", "18446744073709551619"},
       "18446744073709551616\n18446744073709551620\n"},
      // 2^24 + 1 is a REAL4 tie, to even; a hair above it rounds up.
      {{"str", "--type", "real4", "--format", "1", "16777217", "16777217.0000001"},
       "16777216\n16777218\n"},
      // The largest finite REAL8, and a decimal just below the half-way point above it.
      {{"r8tostr", "1.7976931348623157e308", "1.79769313486231580e308"},
       "1,79769313486232e+308\n1,79769313486232e+308\n"},
  };
  for (const Row& row : rows) {
    const ProgramResult result = Convert(row.arguments);
    EXPECT_EQ(result.exitCode, 0) << row.arguments.back();
    EXPECT_EQ(result.output, row.output) << row.arguments.back();
  }
  // 1 + 2^-24 + 10^-20: its nearest REAL8 is the REAL4 tie 1 + 2^-24 itself, so going through
  // REAL8 would give 1; the REAL4 nearest to the decimal is 1 + 2^-23.
  const float up = 1.00000012f;
  const ProgramResult real4 =
      Convert({"str", "--type", "real4", "--format", "%If", "1.000000059604644775400625"});
  EXPECT_EQ(real4.output, Escaped(StrText("%If", 0x08, &up)));
  EXPECT_EQ(real4.output, "1.00000011920928955\n");
}

TEST(Convert, ValuesOutOfTheTypeAreRejectedAndTheOthersConverted) {
  struct Row {
    std::vector<std::string> arguments;
    const char* output;
    const char* message;
  };
  const Row rows[] = {
      {{"dwtoa", "1", "2147483648", "2"},
       "1\n! out of the range of int32 (-2147483648 to 2147483647)\n2\n",
       "floatbench convert: '2147483648': out of the range of int32 (-2147483648 to 2147483647)\n"},
      {{"dwtoa", "-2147483649", "0x100000000"},
       "! out of the range of int32 (-2147483648 to 2147483647)\n"
       "! an int32 in hex is 0x and 1 to 8 hex digits\n",
       "floatbench convert: '-2147483649': out of the range of int32"},
      {{"dwtoa", "1.5"}, "! not an integer (decimal digits, or 0x and hex digits)\n", "'1.5': not an integer"},
      {{"u64tostr", "-1", "18446744073709551616"},
       "! out of the range of uint64 (0 to 18446744073709551615)\n"
       "! out of the range of uint64 (0 to 18446744073709551615)\n",
       "floatbench convert: '-1': out of the range of uint64 (0 to 18446744073709551615)\n"},
      {{"r8tostr", "1e309", "-1.8e308", "1.7976931348623159e308", "1"},
       "! beyond the range of REAL8\n! beyond the range of REAL8\n! beyond the range of REAL8\n1\n",
       "floatbench convert: '1e309': beyond the range of REAL8\n"},
      {{"str", "--type", "real4", "3.5e38", "3.4028235e38"}, "! beyond the range of REAL4\n3.402823e+38\n",
       "floatbench convert: '3.5e38': beyond the range of REAL4\n"},
      {{"str", "1e5000"}, "! beyond the range of REAL10\n", "'1e5000': beyond the range of REAL10"},
      {{"r8tostr", "0x1p3"}, "! a REAL8 bit pattern is 0x and exactly 16 hex digits\n",
       "'0x1p3': a REAL8 bit pattern"},
  };
  for (const Row& row : rows) {
    const ProgramResult result = Convert(row.arguments);
    EXPECT_EQ(result.exitCode, 1) << row.arguments[1];
    EXPECT_EQ(result.output, row.output) << row.arguments[1];
    EXPECT_NE(result.errorOutput.find(row.message), std::string::npos) << result.errorOutput;
  }
  // Every one of the malformed decimals gets its own message.
  const ProgramResult malformed = Convert({"r8tostr", "1,5", " 1", "infinite", ".", "1e", "1e+"});
  EXPECT_EQ(malformed.exitCode, 1);
  EXPECT_EQ(malformed.errorOutput,
            "floatbench convert: '1,5': not a number (a decimal number, inf, infinity, nan or 0x bits)\n"
            "floatbench convert: ' 1': not a number (a decimal number, inf, infinity, nan or 0x bits)\n"
            "floatbench convert: 'infinite': not a number (a decimal number, inf, infinity, nan or 0x bits)\n"
            "floatbench convert: '.': not a number (a decimal number, inf, infinity, nan or 0x bits)\n"
            "floatbench convert: '1e': not a number (a decimal number, inf, infinity, nan or 0x bits)\n"
            "floatbench convert: '1e+': not a number (a decimal number, inf, infinity, nan or 0x bits)\n");
  std::string markers;
  for (int i = 0; i < 6; ++i) markers += "! not a number (a decimal number, inf, infinity, nan or 0x bits)\n";
  EXPECT_EQ(malformed.output, markers);
}

TEST(Convert, AllWritesEveryRoutineOfTheType) {
  const double half = 0.5;
  const ProgramResult real8 = Convert({"all", "0.5"});
  EXPECT_EQ(real8.exitCode, 0);
  EXPECT_EQ(real8.output, "value\t0.5\nstr\t" + StrText("%f", 0x10, &half) + "\nstrexact\t" +
                              StrExactText("%f", 0x10, &half) + "\nstrshortest\t0.5\nr8tostr\t" + R8Text(0.5) +
                              "\nfloattostr\t" + FloatText(0.5) + "\nprintf\t" +
                              PrintfText("%.17f", 0.5) + "\n");
  EXPECT_EQ(real8.output,
            "value\t0.5\nstr\t0.5000000\nstrexact\t0.5000000\nstrshortest\t0.5\nr8tostr\t0,5\nfloattostr\t0.5\n"
            "printf\t0.50000000000000000\n");
  const ProgramResult int32 = Convert({"all", "--type", "int32", "-7"});
  EXPECT_EQ(int32.output, "value\t-7\nstr\t" + StrInt32Text("%f", -7) + "\nstrexact\t" +
                              StrExactInt32Text("%f", -7) + "\ndwtoa\t-7\n");
  const ProgramResult uint64 = Convert({"all", "--type", "uint64", "7"});
  EXPECT_EQ(uint64.output, "value\t7\nu64tostr\t7\n");
  const ProgramResult real10 = Convert({"all", "--type", "real10", "0x4000C90FDAA22168C235"});
  EXPECT_EQ(real10.output, "value\t0x4000C90FDAA22168C235\nstr\t3.141593\nstrexact\t3.141593\n"
                           "strshortest\t3.1415926535897932385\nprintf\t" +
                               PrintfLongText("%.17Lf", 3.14159265358979323851281e0L) + "\n");
}

// StrShortest on each real type: the fewest digits of that type's value, in Str$'s layout; no
// integer operand.
TEST(Convert, StrShortestWritesTheFewestDigitsOfTheType) {
  struct Case {
    const char* type;
    const char* output;
  };
  const Case cases[] = {
      {"real10", "0.1\n1.0e+23\n3.1415926535897932385\n-0.0\n1.#INF\n"},
      {"real8", "0.1\n1.0e+23\n3.141592653589793\n-0.0\n1.#INF\n"},
      {"real4", "0.1\n1.0e+23\n3.1415927\n-0.0\n1.#INF\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Convert({"strshortest", "--type", c.type, "0.1", "1e23", "3.14159265358979323846", "-0", "inf"});
    EXPECT_EQ(result.exitCode, 0) << c.type << result.errorOutput;
    EXPECT_EQ(result.output, c.output) << c.type;
  }
  EXPECT_EQ(Convert({"strshortest", "0.1"}).output, "0.1\n");  // REAL10 by default
  const ProgramResult integer = Convert({"strshortest", "--type", "int32", "1"});
  EXPECT_EQ(integer.exitCode, 2);
  EXPECT_NE(integer.errorOutput.find("strshortest has no operand of type 'int32'"), std::string::npos)
      << integer.errorOutput;
}

TEST(Convert, AllLabelsEachBlockWithItsValue) {
  // Every value opens its block, a refused one included, so that blocks are told apart by
  // their first line; the label keeps the value on its line.
  const InputFile input("1\nx\t\\y\n-2.5\n");
  const ProgramResult result = Convert({"all", "--type", "int32"}, input.path());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output,
            "value\t1\nstr\t1.000000\nstrexact\t1.000000\ndwtoa\t1\n"
            "value\tx\\t\\\\y\n! not an integer (decimal digits, or 0x and hex digits)\n"
            "value\t-2.5\n! not an integer (decimal digits, or 0x and hex digits)\n");
  const std::string longLine(5000, '9');
  const InputFile overlong(longLine + "\n");
  EXPECT_EQ(Convert({"all"}, overlong.path()).output,
            "value\t" + longLine.substr(0, 4096) + "...\n! longer than 4096 characters\n");
}

TEST(Convert, StandardInputWithABadLineInTheMiddle) {
  // A refused line gives a marker line in the output: line k of the output answers line k of
  // the input.
  const InputFile input("1\n2.5\r\nbogus\n0x400921FB54442D18\n\n-0.001");
  const ProgramResult result = Convert({"r8tostr"}, input.path());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output,
            "1\n2,5\n! not a number (a decimal number, inf, infinity, nan or 0x bits)\n3,14159265358979\n"
            "! empty\n-0,001\n");
  EXPECT_EQ(result.errorOutput,
            "floatbench convert: line 3: 'bogus': not a number (a decimal number, inf, infinity, nan "
            "or 0x bits)\n"
            "floatbench convert: line 5: '': empty\n");
}

TEST(Convert, StandardInputRejectsAnOverlongLineAndGoesOn) {
  // Longer than the input buffer: rejected once, skipped to its end, the next line converted.
  const std::string longLine(100000, '7');
  const InputFile input("5\n" + longLine + "\n6\n" + std::string(4097, '1') + "\n7\n");
  const ProgramResult result = Convert({"dwtoa"}, input.path());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "5\n! longer than 4096 characters\n6\n! longer than 4096 characters\n7\n");
  EXPECT_EQ(result.errorOutput,
            "floatbench convert: line 2: '" + std::string(60, '7') +
                "...': longer than 4096 characters\n"
                "floatbench convert: line 4: '" + std::string(60, '1') +
                "...': longer than 4096 characters\n");
}

TEST(Convert, StandardInputOfManyLines) {
  // Lines that straddle the input buffer's refills come out whole and in order.
  std::string input, expected;
  for (int i = 0; i < 30000; ++i) {
    const int32_t value = static_cast<int32_t>(static_cast<uint32_t>(i) * 2654435761u);
    input += std::to_string(value) + "\n";
    expected += DwordText(value) + "\n";
  }
  const InputFile file(input);
  const ProgramResult result = Convert({"dwtoa"}, file.path());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, expected);
}

TEST(Convert, EscapedLinesComeOutWholeAcrossTheOutputBuffer) {
  // Long lines of plain runs and escapes, so that the output's large writes cut them in every
  // kind of place, inside an escape too.
  std::string format;
  for (int i = 0; i < 50; ++i) format += "\t\\ab" + std::string(i % 3, 'c');
  format += "%.1f\r";
  std::string input, expected;
  for (int i = 0; i < 1000; ++i) {
    input += std::to_string(i) + ".5\n";
    expected += Escaped(PrintfText(format.c_str(), i + 0.5));
  }
  const InputFile file(input);
  const ProgramResult result = Convert({"printf", "--format", format}, file.path());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, expected);
}

#ifndef _WIN32  // the pipes and the non-blocking mode of POSIX
TEST(Convert, EachLineFromAPipeIsAnsweredBeforeTheNextArrives) {
  // Someone typing values sees each text before typing the next one.
  int input[2], output[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(output), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  for (const int end : {input[0], input[1], output[0], output[1]})
    posix_spawn_file_actions_addclose(&actions, end);
  std::string program = FLOATBENCH_BINARY, command = "convert", routine = "dwtoa";
  char* argv[] = {program.data(), command.data(), routine.data(), nullptr};
  pid_t child;
  ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  close(output[1]);
  std::string seen;
  for (const char* line : {"12\n", "-3\n"}) {
    ASSERT_EQ(write(input[1], line, std::strlen(line)), static_cast<ssize_t>(std::strlen(line)));
    pollfd ready{output[0], POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 10000), 1) << "no answer to " << line;
    char chunk[64];
    const ssize_t got = read(output[0], chunk, sizeof chunk);
    ASSERT_GT(got, 0);
    seen.append(chunk, static_cast<std::size_t>(got));
  }
  close(input[1]);
  close(output[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(seen, "12\n-3\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Convert, ANonBlockingInputLeftByTheCallerIsWaitedFor) {
  // The caller left the pipe's read end O_NONBLOCK and writes a line now and then: read finds
  // it empty between the lines, and the command waits instead of stopping.
  int input[2], output[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(output), 0);
  ASSERT_EQ(fcntl(input[0], F_SETFL, fcntl(input[0], F_GETFL) | O_NONBLOCK), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  FILE* errorFile = std::tmpfile();
  ASSERT_NE(errorFile, nullptr);
  posix_spawn_file_actions_adddup2(&actions, fileno(errorFile), STDERR_FILENO);
  for (const int end : {input[0], input[1], output[0], output[1]})
    posix_spawn_file_actions_addclose(&actions, end);
  std::string program = FLOATBENCH_BINARY, command = "convert", routine = "dwtoa";
  char* argv[] = {program.data(), command.data(), routine.data(), nullptr};
  pid_t child;
  ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  close(output[1]);
  // A command that stopped early shows as a failed write here, not as this test killed by SIGPIPE.
  struct sigaction ignoring {}, saved;
  ignoring.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignoring, &saved);
  const char* const lines[] = {"1\n", "-22\n", "333\n", "2147483647\n", "-2147483648\n"};
  for (const char* line : lines) {
    usleep(100000);
    EXPECT_EQ(write(input[1], line, std::strlen(line)), static_cast<ssize_t>(std::strlen(line)))
        << "writing " << line;
  }
  close(input[1]);
  sigaction(SIGPIPE, &saved, nullptr);
  std::string seen;
  char chunk[256];
  for (ssize_t got; (got = read(output[0], chunk, sizeof chunk)) > 0;)
    seen.append(chunk, static_cast<std::size_t>(got));
  close(output[0]);
  int status = 0;
  waitpid(child, &status, 0);
  std::string errorOutput;
  std::rewind(errorFile);
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, errorFile)) > 0;)
    errorOutput.append(chunk, got);
  std::fclose(errorFile);
  EXPECT_EQ(seen, "1\n-22\n333\n2147483647\n-2147483648\n");
  EXPECT_EQ(errorOutput, "");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Convert, StopsAtTheFirstWriteThatFails) {
  // Fed without end (as by `yes 1.5 |`) into a full device, the command ends by itself after
  // reading little: it does not convert what nobody can read.
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(fcntl(input[1], F_SETFL, fcntl(input[1], F_GETFL) | O_NONBLOCK), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
  FILE* errorFile = std::tmpfile();
  ASSERT_NE(errorFile, nullptr);
  posix_spawn_file_actions_adddup2(&actions, fileno(errorFile), STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, input[0]);
  posix_spawn_file_actions_addclose(&actions, input[1]);
  std::string program = FLOATBENCH_BINARY, command = "convert", routine = "str";
  char* argv[] = {program.data(), command.data(), routine.data(), nullptr};
  pid_t child;
  ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  struct sigaction ignoring {}, saved;
  ignoring.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignoring, &saved);
  std::string lines;
  for (int i = 0; i < 4096; ++i) lines += "1.5\n";
  std::size_t fed = 0;
  int status = 0;
  pid_t ended = 0;
  // The deadline only bounds a failing run; a working one ends after one buffer of output.
  for (int wait = 0; wait < 10000 && (ended = waitpid(child, &status, WNOHANG)) == 0; ++wait) {
    const ssize_t written = write(input[1], lines.data(), lines.size());
    if (written > 0) fed += static_cast<std::size_t>(written);
    else usleep(1000);
  }
  close(input[1]);
  sigaction(SIGPIPE, &saved, nullptr);
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ASSERT_EQ(ended, child) << "still converting after " << fed << " bytes of input";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_LT(fed, std::size_t{1} << 20);
  char chunk[256];
  std::string errorOutput;
  std::rewind(errorFile);
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, errorFile)) > 0;) errorOutput.append(chunk, got);
  std::fclose(errorFile);
  EXPECT_EQ(errorOutput, "floatbench convert: cannot write to standard output: No space left on device\n");
}

#endif

TEST(Convert, MessagesShowControlCharactersEscaped) {
  const ProgramResult result = Convert({"r8tostr", std::string("1\x01\t2")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.errorOutput.substr(0, 32), "floatbench convert: '1\\x01\\t2': ");
}

TEST(Convert, UsageErrors) {
  const std::vector<std::string> cases[] = {
      {},
      {"frobnicate", "1"},
      {"r8tostr", "--precise", "1"},
      {"r8tostr", "--type", "real8", "1"},
      {"dwtoa", "--format", "%f", "1"},
      {"all", "--format", "%f", "1"},
      {"str", "--format"},
      {"str", "--type", "real16", "1"},
      {"str", "--type", "uint64", "1"},
      {"strexact", "--type", "uint64", "1"},
      {"strexact", "--type", "real16", "1"},
      {"u64tostr", "--format", "%f", "1"},
  };
  for (const auto& arguments : cases) {
    const ProgramResult result = Convert(arguments);
    EXPECT_EQ(result.exitCode, 2) << (arguments.empty() ? "" : arguments[0]);
    EXPECT_EQ(result.output, "");
    EXPECT_NE(result.errorOutput.find("usage: floatbench convert ROUTINE"), std::string::npos);
  }
  EXPECT_NE(Convert({"frobnicate"}).errorOutput.find("unknown routine 'frobnicate'"), std::string::npos);
  EXPECT_NE(Convert({"r8tostr", "--precise"}).errorOutput.find("unknown option '--precise'"),
            std::string::npos);
  EXPECT_NE(Convert({"strexact", "--type", "uint64", "1"}).errorOutput.find("strexact has no operand of type 'uint64'"),
            std::string::npos);
  EXPECT_NE(Convert({"dwtoa", "--type", "int32", "1"}).errorOutput.find("--type applies to str, strexact, strshortest and all only, not to 'dwtoa'"),
            std::string::npos);
}

TEST(Convert, AFormatStrCannotTakeIsRejectedBeforeAnyConversion) {
  const std::string longText(300, 'x');
  const ProgramResult tooLong = Convert({"str", "--format", longText + "%f", "1", "2"});
  EXPECT_EQ(tooLong.exitCode, 2);
  EXPECT_EQ(tooLong.output, "");
  EXPECT_NE(tooLong.errorOutput.find("does not fit"), std::string::npos);
  // Escapes count as what they expand to: 150 backslash-n are 300 bytes.
  std::string newlines;
  for (int i = 0; i < 150; ++i) newlines += "\\n";
  EXPECT_EQ(Convert({"str", "--format", "%f" + newlines, "1"}).exitCode, 2);
  // What does fit is converted.
  const std::string fits(200, 'y');
  const ProgramResult ok = Convert({"str", "--format", fits + "%f", "1"});
  EXPECT_EQ(ok.exitCode, 0);
  EXPECT_EQ(ok.output, fits + "1.000000\n");
}

TEST(Convert, PrintfTakesOnlyOneConversionOfAReal) {
  // Anything else could make the C runtime write memory (%n) or read arguments never passed.
  const char* const refused[] = {
      "%n", "%s", "%d", "%p", "%*f", "%.*f", "%f%f", "%f %e", "%lf", "%hf", "%'f", "%I64f",
      "%1$f", "no conversion", "100%", "%.12345f", "%12345f", "%Lx", "%LLf",
  };
  for (const char* format : refused) {
    const ProgramResult result = Convert({"printf", "--format", format, "1"});
    EXPECT_EQ(result.exitCode, 2) << format;
    EXPECT_EQ(result.output, "") << format;
    EXPECT_NE(result.errorOutput.find(std::string("the printf format '") + format + "' is refused: it "),
              std::string::npos)
        << result.errorOutput;
  }
  const std::string tooLong(300, 'x');
  EXPECT_EQ(Convert({"printf", "--format", tooLong + "%f", "1"}).exitCode, 2);
  // The widest accepted fields still fit the text buffer.
  const ProgramResult wide = Convert({"printf", "--format", "%9999.9999Lf", "-1e4932"});
  EXPECT_EQ(wide.exitCode, 0);
  EXPECT_EQ(wide.output.size(), 1 + 4933 + 1 + 9999 + 1u);
  const ProgramResult accepted = Convert({"printf", "--format", "100%% = %#-+ 010.Lg!", "1"});
  EXPECT_EQ(accepted.exitCode, 0);
  EXPECT_EQ(accepted.output, PrintfLongText("100%% = %#-+ 010.Lg!", 1) + "\n");
}

TEST(Convert, Help) {
  const ProgramResult help = Convert({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(Convert({"r8tostr", "--help", "1"}).output, help.output);
  for (const char* word : {"str", "strexact", "r8tostr", "floattostr", "dwtoa", "u64tostr", "printf", "all",
                           "--format", "--type", "--raw", "exit status"})
    EXPECT_NE(help.output.find(word), std::string::npos) << word;
  // What Str$ writes for the special values, its count characters and its skipped conversion
  // character; the spellings of the special values; the marker line.
  for (const char* text :
       {"NaN, zero of either sign and the encodings the x87 unit rejects give\n  \"0.0\"",
        "infinities give \"1.#INF\" and \"-1.#INF\"", "(\"%Ff\" 15 digits, \"%If\" 18, \"%Jf\" 19;",
        "\"%.3f\" writes the number with 7 digits, then \"3f\"", "(NaN, -nan, INF, -Infinity)",
        "a line \"! PROBLEM\" in the output", "\"value<TAB>VALUE\"",
        "negative zero \"-0.0\"", "the encodings the x87 unit rejects \"-1.#QNAN\""})
    EXPECT_NE(help.output.find(text), std::string::npos) << text;
}

}  // namespace
