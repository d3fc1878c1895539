// The digit writer that Str and StrExact share: every digit count, every point position, nothing
// written outside the text.
#include "strfmt/str_parts.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace floatbench;
using namespace floatbench::detail::str_parts;

namespace {

constexpr uint64_t Max64 = ~uint64_t{0};

// n's `count` digits with leading zeros, by the C library.
std::string Padded(uint64_t n, int count) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*" PRIu64, count, n);
  return text;
}

// Values of every digit count: the ends of each count, both sides of the chunk boundaries
// (multiples of 10^4, 10^8, 10^16), and seeded random ones.
std::vector<uint64_t> Values() {
  std::vector<uint64_t> values{0, 1, 9, Max64, Max64 - 1};
  uint64_t power = 1;
  for (int k = 1; k <= 19; ++k) {
    power *= 10;
    for (uint64_t v : {power - 1, power, power + 1, power / 10 * 9 + 7}) values.push_back(v);
  }
  for (uint64_t unit : {uint64_t{10000}, uint64_t{100000000}, uint64_t{10000000000000000}}) {
    for (uint64_t multiple : {uint64_t{1}, uint64_t{7}, uint64_t{99}, uint64_t{1234}, uint64_t{1844}}) {
      if (multiple > Max64 / unit) continue;
      values.push_back(multiple * unit - 1);
      values.push_back(multiple * unit);
      values.push_back(multiple * unit + 1);
    }
  }
  uint64_t state = 25;
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005 + 1442695040888963407;
    values.push_back(state >> (state >> 58));  // every length, 64 bits to 1
  }
  return values;
}

int DigitCount(uint64_t n) {
  int count = 1;
  for (uint64_t rest = n; rest >= 10; rest /= 10) ++count;
  return count;
}

TEST(DigitPairs, HoldTheTwoDigitsOfEveryNumberBelowAHundred) {
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(std::string(DigitPairs.text + 2 * i, 2), Padded(static_cast<uint64_t>(i), 2));
  }
}

TEST(DigitWriter, QuotientsByPowersOfTenAreExact) {
  for (uint64_t n : Values()) {
    ASSERT_EQ(DivideBy1e8(n), n / 100000000) << n;
    ASSERT_EQ(DivideBy1e16(n), n / 10000000000000000) << n;
  }
}

// Every count from the value's own up to 20, so that leading zeros come from every chunk.
TEST(DigitWriter, WritesExactlyCountDigitsAndNothingBeyond) {
  for (uint64_t n : Values()) {
    for (int count = DigitCount(n); count <= 20; ++count) {
      char buffer[48];
      std::memset(buffer, '#', sizeof buffer);
      PutDigits(buffer + 8, n, count);
      ASSERT_EQ(std::string(buffer, sizeof buffer),
                std::string(8, '#') + Padded(n, count) + std::string(40 - count, '#'))
          << n << " in " << count;
    }
  }
}

TEST(DigitWriter, PutsThePointAfterAnyNumberOfDigits) {
  for (uint64_t n : Values()) {
    const int count = DigitCount(n);
    const std::string digits = Padded(n, count);
    for (int integerDigits = 0; integerDigits <= count; ++integerDigits) {
      char buffer[48];
      std::memset(buffer, '#', sizeof buffer);
      char* end = EmitDigits(buffer + 8, n, count, integerDigits);
      const std::string text =
          integerDigits == 0 ? digits : digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
      ASSERT_EQ(end - buffer, 8 + static_cast<long>(text.size())) << n << " point " << integerDigits;
      ASSERT_EQ(std::string(buffer, sizeof buffer),
                std::string(8, '#') + text + std::string(40 - text.size(), '#'))
          << n << " point " << integerDigits;
    }
  }
}

}  // namespace
