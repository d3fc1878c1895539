// The shortest-text judge: the texts of the packaged shortest converters are right on values
// over each whole range, and texts made wrong in each way are named for the way they are wrong.
#include "judge/shortest.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "peers/peers.h"
#include "values/splitmix64.h"

using namespace floatbench;

namespace {

Real10 Real10Of(long double value) {
  Real10 real10;
  std::memcpy(&real10, &value, sizeof real10);
  return real10;
}

long double LongDoubleOf(const Real10& value) {
  long double x = 0;
  std::memcpy(&x, &value, sizeof value);
  return x;
}

// The power of two whose lower neighbour is closer: its shortest text has 21 digits.
const Real10 PowerOfTwo21Digits = MakeReal10(false, Real10Bias - 16367, Real10IntegerBit);

const char* Name(ShortestVerdict verdict) {
  switch (verdict) {
    case ShortestVerdict::Right: return "right";
    case ShortestVerdict::NotReadBack: return "not read back";
    case ShortestVerdict::NotShortest: return "not shortest";
    case ShortestVerdict::NotClosest: return "not closest";
    case ShortestVerdict::Unreadable: return "unreadable";
  }
  return "?";
}

// Random sign, exponent field and significand over every finite encoding.
double RandomReal8(SplitMix64Stream& random) {
  for (;;) {
    const double value = std::bit_cast<double>(random.Next());
    if (std::isfinite(value)) return value;
  }
}
float RandomReal4(SplitMix64Stream& random) {
  for (;;) {
    const float value = std::bit_cast<float>(static_cast<uint32_t>(random.Next()));
    if (std::isfinite(value)) return value;
  }
}
// Normal REAL10 encodings (integer bit set) and denormals.
Real10 RandomReal10(SplitMix64Stream& random) {
  const uint64_t bits = random.Next();
  const int biased = static_cast<int>(random.Next() % Real10ExponentMask);
  return MakeReal10(bits >> 63, biased, biased == 0 ? bits >> 1 : bits | Real10IntegerBit);
}

TEST(ShortestJudge, PackagedShortestTextsAreRight) {
  SplitMix64Stream random{0x6A756467};
  char text[peers::PeerTextMax];
  for (int i = 0; i < 3000; ++i) {
    const double real8 = RandomReal8(random);
    peers::ToCharsShortest(real8, text);
    ASSERT_EQ(JudgeShortest(real8, text), ShortestVerdict::Right) << text;
#if FLOATBENCH_HAVE_DRAGONBOX
    peers::DragonboxShortest(real8, text);
    ASSERT_EQ(JudgeShortest(real8, text), ShortestVerdict::Right) << text;
#endif
    const float real4 = RandomReal4(random);
    peers::ToCharsShortest(real4, text);
    ASSERT_EQ(JudgeShortest(real4, text), ShortestVerdict::Right) << text;
#if FLOATBENCH_HAVE_DRAGONBOX
    peers::DragonboxShortest(real4, text);
    ASSERT_EQ(JudgeShortest(real4, text), ShortestVerdict::Right) << text;
#endif
  }
  for (int i = 0; i < 500; ++i) {
    const Real10 real10 = RandomReal10(random);
    peers::ToCharsShortest(LongDoubleOf(real10), text);
    ASSERT_EQ(JudgeShortest(real10, text), ShortestVerdict::Right) << text;
  }
}

// Every text of more digits than the shortest reads back but is not shortest: the value's
// correctly rounded digits at two more than the most a shortest text of its type needs (where
// its last digit is not a zero: a value of few exact digits is then written in full).
TEST(ShortestJudge, LongerCorrectTextsAreNotShortest) {
  SplitMix64Stream random{0x6C6F6E67};
  char text[64];
  for (int i = 0; i < 1000; ++i) {
    const double real8 = RandomReal8(random);
    std::snprintf(text, sizeof text, "%.18e", real8);
    if (std::strchr(text, 'e')[-1] != '0') {
      ASSERT_EQ(JudgeShortest(real8, text), ShortestVerdict::NotShortest) << text;
    }
    const float real4 = RandomReal4(random);
    std::snprintf(text, sizeof text, "%.10e", static_cast<double>(real4));
    if (std::strchr(text, 'e')[-1] != '0') {
      ASSERT_EQ(JudgeShortest(real4, text), ShortestVerdict::NotShortest) << text;
    }
  }
}

TEST(ShortestJudge, NamesTheConditionAWrongTextBreaks) {
  const float flt = 0.1f;
  const struct {
    ShortestVerdict verdict;
    ShortestVerdict expected;
    const char* what;
  } cases[] = {
      {JudgeShortest(0.1, "0.1"), ShortestVerdict::Right, "0.1"},
      {JudgeShortest(0.1, "1E-1"), ShortestVerdict::Right, "Dragonbox's form"},
      {JudgeShortest(0.1, "1.000e-01"), ShortestVerdict::Right, "trailing zeros are not digits"},
      {JudgeShortest(0.1, "0,1"), ShortestVerdict::Right, "a comma"},
      {JudgeShortest(0.1, "0.10000000000000001"), ShortestVerdict::NotShortest, "%.17g"},
      {JudgeShortest(0.1, "0.2"), ShortestVerdict::NotReadBack, "another value"},
      {JudgeShortest(0.1, "-0.1"), ShortestVerdict::NotReadBack, "another sign"},
      {JudgeShortest(0.1, "1e-1000"), ShortestVerdict::NotReadBack, "far away"},
      {JudgeShortest(0.1, "0.1x"), ShortestVerdict::Unreadable, "stray bytes"},
      {JudgeShortest(0.1, "1.#INF"), ShortestVerdict::Unreadable, "a special text"},
      // 4.94e-324: every one-digit text from 3e-324 to 7e-324 reads back, 5e-324 is closest.
      {JudgeShortest(DBL_TRUE_MIN, "5e-324"), ShortestVerdict::Right, "the closest"},
      {JudgeShortest(DBL_TRUE_MIN, "4e-324"), ShortestVerdict::NotClosest, "one digit, not closest"},
      {JudgeShortest(DBL_TRUE_MIN, "3e-324"), ShortestVerdict::NotClosest, "one digit, further"},
      {JudgeShortest(DBL_TRUE_MIN, "2e-324"), ShortestVerdict::NotReadBack, "rounds to zero"},
      // The midpoint with zero is 2.4703e-324.
      {JudgeShortest(DBL_TRUE_MIN, "2.47e-324"), ShortestVerdict::NotReadBack, "below the midpoint"},
      {JudgeShortest(DBL_TRUE_MIN, "2.48e-324"), ShortestVerdict::NotShortest, "above the midpoint"},
      {JudgeShortest(DBL_MAX, "1.7976931348623157e308"), ShortestVerdict::Right, "the largest"},
      {JudgeShortest(DBL_MAX, "1.7976931348623158e308"), ShortestVerdict::NotClosest, "17 digits, not closest"},
      {JudgeShortest(DBL_MAX, "1.797693134862316e308"), ShortestVerdict::NotReadBack, "rounds to infinity"},
      {JudgeShortest(0.0, "0"), ShortestVerdict::Right, "zero"},
      {JudgeShortest(0.0, "0e+00"), ShortestVerdict::Right, "zero in exponent form"},
      {JudgeShortest(-0.0, "0"), ShortestVerdict::NotReadBack, "zero without its sign"},
      {JudgeShortest(-0.0, "-0E0"), ShortestVerdict::Right, "minus zero"},
      {JudgeShortest(flt, "0.1"), ShortestVerdict::Right, "a REAL4"},
      {JudgeShortest(flt, "0.10000000149011612"), ShortestVerdict::NotShortest, "its double's shortest"},
      {JudgeShortest(flt, "0.099999999"), ShortestVerdict::NotShortest, "reads back, nine digits"},
      {JudgeShortest(flt, "0.09999999"), ShortestVerdict::NotReadBack, "below the midpoint 0.0999999977"},
      {JudgeShortest(FLT_TRUE_MIN, "1e-45"), ShortestVerdict::Right, "the smallest REAL4"},
      {JudgeShortest(FLT_TRUE_MIN, "2e-45"), ShortestVerdict::NotClosest, "one digit, not closest"},
      {JudgeShortest(16777216.0f, "1.6777216e7"), ShortestVerdict::Right, "2^24"},
      {JudgeShortest(16777216.0f, "1.6777217e7"), ShortestVerdict::NotClosest, "2^24 + 1 rounds to even"},
      // Exact ties at the shortest count, both neighbours reading back: the even one is closest.
      {JudgeShortest(507.203125f, "5.0720312e+02"), ShortestVerdict::Right, "a REAL4 tie, to even"},
      {JudgeShortest(507.203125f, "5.0720313e+02"), ShortestVerdict::NotClosest, "a REAL4 tie, to odd"},
      {JudgeShortest(-1.15234375f, "-1.1523437"), ShortestVerdict::NotClosest, "a negative tie, to odd"},
      {JudgeShortest(891652.32763671875, "8.916523276367188e+05"), ShortestVerdict::Right, "a REAL8 tie, to even"},
      {JudgeShortest(891652.32763671875, "8.916523276367187e+05"), ShortestVerdict::NotClosest, "a REAL8 tie, to odd"},
      {JudgeShortest(PowerOfTwo21Digits, "1.10169395793497080013e-4927"), ShortestVerdict::Right, "21 digits"},
      // {fmt} 9's text for it: 20 digits, which read back as its lower neighbour.
      {JudgeShortest(PowerOfTwo21Digits, "1.1016939579349708001e-4927"), ShortestVerdict::NotReadBack,
       "20 digits below"},
      {JudgeShortest(PowerOfTwo21Digits, "1.1016939579349708002e-4927"), ShortestVerdict::NotReadBack,
       "20 digits above"},
      {JudgeShortest(PowerOfTwo21Digits, "1.10169395793497080014e-4927"), ShortestVerdict::NotClosest,
       "21 digits, not closest"},
      {JudgeShortest(PowerOfTwo21Digits, "1.101693957934970800130e-4927"), ShortestVerdict::Right,
       "a trailing zero"},
      {JudgeShortest(PowerOfTwo21Digits, "1.101693957934970800131e-4927"), ShortestVerdict::NotShortest,
       "22 digits"},
      {JudgeShortest(Real10Of(LDBL_TRUE_MIN), "4e-4951"), ShortestVerdict::Right, "the smallest REAL10"},
      {JudgeShortest(Real10Of(LDBL_MAX), "1.189731495357231765e+4932"), ShortestVerdict::Right, "the largest REAL10"},
      {JudgeShortest(Real10Of(0.1L), "0.1"), ShortestVerdict::Right, "a REAL10"},
      {JudgeShortest(Real10Of(0.1L), "0.1000000000000000000001"), ShortestVerdict::NotShortest, "a REAL10"},
  };
  for (const auto& c : cases) EXPECT_STREQ(Name(c.verdict), Name(c.expected)) << c.what;
}

}  // namespace
