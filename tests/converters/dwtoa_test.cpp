// dwtoa: boundaries, a sweep against the standard library, and its machine code.
#include "converters/converters.h"
#include "converters/converters_internal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "tests/support/program_runner.h"
#include "tests/support/values.h"
#include "tests/support/x87_control.h"
#include "tests/support/x87_stack.h"

using namespace floatbench;
using namespace floatbench::detail;

namespace {

// ---------------------------------------------------------------------------------------------
// dwtoa

std::string IntegerText(int32_t value) {
  // The longest text, "-2147483648", takes eleven characters and a terminator, so twelve bytes are
  // the limit. The four bytes after them keep their '#' unless dwtoa writes too far.
  char buffer[12 + 4];
  std::memset(buffer, '#', sizeof buffer);
  dwtoa(value, buffer);
  for (size_t i = 12; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << "wrote past 12 bytes";
  return buffer;
}

TEST(dwtoa, Boundaries) {
  const struct {
    int32_t value;
    const char* text;
  } rows[] = {
      {0, "0"},
      {7, "7"},
      {10, "10"},
      {-1, "-1"},
      {9, "9"},
      {-10, "-10"},
      {12345678, "12345678"},
      {1000000000, "1000000000"},
      {2147483647, "2147483647"},
      {-2147483647, "-2147483647"},
      {-2147483647 - 1, "-2147483648"},
  };
  for (const auto& row : rows) EXPECT_EQ(IntegerText(row.value), row.text);
}

// Cycle figures are 64-bit; their low 32 bits are printed, read as signed.
TEST(dwtoa, LowHalfOfA64BitFigure) {
  const struct {
    int64_t figure;
    const char* text;
  } rows[] = {
      {int64_t{1} << 31, "-2147483648"},
      {(int64_t{1} << 32) - 1, "-1"},
      {(int64_t{1} << 32) + 5, "5"},
      {(int64_t{1} << 31) - 1, "2147483647"},
      {336, "336"},
  };
  // The cast to uint32_t drops the upper half before the sign is read: 2^32 + 5 leaves 5, and 2^32
  // - 1 leaves 0xFFFFFFFF, which is -1.
  for (const auto& row : rows)
    EXPECT_EQ(IntegerText(static_cast<int32_t>(static_cast<uint32_t>(row.figure))), row.text);
}

TEST(dwtoa, AgreesWithToCharsOverASweep) {
  auto check = [](int32_t value) {
    // to_chars writes no terminator but returns the position after the last character. At most
    // eleven characters are written, so the '\0' still fits.
    char expected[12];
    *std::to_chars(expected, expected + sizeof expected, value).ptr = '\0';
    char buffer[12];
    dwtoa(value, buffer);
    return std::strcmp(buffer, expected) == 0;
  };
  int count = 0;
  for (int32_t value = -200000; value <= 200000; ++value, ++count) ASSERT_TRUE(check(value)) << value;
  // The counter is unsigned so that it may wrap. It starts at the bits of INT32_MIN, and 3600000
  // steps of 1193 span 4294800000, just short of 2^32, so the sweep crosses nearly the whole
  // signed range without meeting a value twice.
  for (uint32_t bits = 0x80000000u, i = 0; i < 3600000; ++i, bits += 1193u, ++count)
    ASSERT_TRUE(check(static_cast<int32_t>(bits))) << static_cast<int32_t>(bits);
  // For 100 this checks 99, 100, -100 and -99. The 64-bit type lets the last multiplication reach
  // 10^10 and end the loop without overflow.
  for (int64_t power = 1; power <= 1000000000; power *= 10) {  // each length's edges
    for (const int64_t value : {power - 1, power, -power, 1 - power})
      ASSERT_TRUE(check(static_cast<int32_t>(value))) << value;
  }
  // The two counted loops give 400001 + 3600000 = 4000001 checks; the powers of ten are not
  // counted.
  EXPECT_GT(count, 4000000);
}

// The quotient by ten comes from a reciprocal multiplication: no division instruction.
TEST(dwtoa, HasNoDivisionInstruction) {
#ifdef _WIN32
  GTEST_SKIP() << "the listing is read on Linux: objdump does not run under wine";
#else
  char self[4096];
  // readlink adds no terminator, so one byte is held back for it.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  self[length] = '\0';
  const ProgramResult listing =
      RunProgram({FLOATBENCH_OBJDUMP, "-d", "--no-show-raw-insn", "--disassemble=_ZN10floatbench5dwtoaEiPc", self});
  ASSERT_EQ(listing.exitCode, 0) << listing.errorOutput;
  const size_t start = listing.output.find("<_ZN10floatbench5dwtoaEiPc>:");
  ASSERT_NE(start, std::string::npos) << listing.output;
  // Cutting at the label keeps the listing's header, which contains the program's path, out of the
  // searches below.
  const std::string body = listing.output.substr(start);
  int instructions = 0;
  for (size_t line = body.find('\n'); line != std::string::npos; line = body.find('\n', line + 1)) {
    const std::string text = body.substr(line + 1, body.find('\n', line + 1) - line - 1);
    // Instruction lines have a colon and a tab after the address; labels and blank lines do not.
    if (text.find(":\t") == std::string::npos) continue;
    ++instructions;
    EXPECT_EQ(text.find("div"), std::string::npos) << text;
  }
  // Without a minimum count, an empty listing would pass the loop above unnoticed.
  EXPECT_GT(instructions, 10);
  EXPECT_NE(body.find("mul"), std::string::npos) << body;
#endif
}

}  // namespace
