// The peers' texts on values that tell their entries apart: a float's own shortest digits
// against its widened double's, ties at a digit count (to even), the ends of each range, the
// power of two whose REAL10 shortest text needs 21 digits.
#include "peers/peers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

using namespace floatbench;

namespace {

// What a peer wrote, and what it must write.
struct Case {
  std::string text;
  const char* expected;
};

// A peer's text, with the buffer's bytes past the zero checked untouched.
template <typename Peer, typename... Arguments>
std::string Text(Peer peer, const Arguments&... arguments) {
  char buffer[peers::PeerTextMax + 8];
  std::fill(std::begin(buffer), std::end(buffer), '#');
  EXPECT_EQ(peer(arguments..., buffer), buffer);
  for (std::size_t i = peers::PeerTextMax; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << "wrote past the buffer";
  return buffer;
}

void ExpectTexts(const std::vector<Case>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].text, cases[i].expected) << "case " << i;
}

using FloatDigits = char* (*)(float, int, char*);
using FloatShortest = char* (*)(float, char*);
using LongDoubleShortest = char* (*)(const long double&, char*);

const long double PowerOfTwo21Digits = std::ldexp(1.0L, -16367);  // its lower neighbour is closer

TEST(Real4Peers, ScientificDigitsOfTheFloatItself) {
  const auto snprintfE = static_cast<FloatDigits>(peers::SnprintfScientific);
  const auto toChars = static_cast<FloatDigits>(peers::ToCharsScientific);
  ExpectTexts({
      {Text(snprintfE, 0.1f, 9), "1.00000001e-01"},
      {Text(snprintfE, 2.5f, 1), "2e+00"},  // an exact tie, to even
      {Text(snprintfE, FLT_MAX, 9), "3.40282347e+38"},
      {Text(toChars, 0.1f, 9), "1.00000001e-01"},
      {Text(toChars, 2.5f, 1), "2e+00"},
      {Text(toChars, FLT_TRUE_MIN, 6), "1.40130e-45"},
  });
}

TEST(Real4Peers, ShortestDigitsOfAReal4NotOfItsDouble) {
  const auto toChars = static_cast<FloatShortest>(peers::ToCharsShortest);
  ExpectTexts({
      {Text(toChars, 0.1f), "1e-01"},
      {Text(toChars, FLT_TRUE_MIN), "1e-45"},
      {Text(toChars, 16777216.0f), "1.6777216e+07"},
      {Text(toChars, FLT_MAX), "3.4028235e+38"},
  });
}

#if FLOATBENCH_HAVE_FMT
TEST(Real4Peers, Fmt) {
  ExpectTexts({
      {Text(static_cast<FloatDigits>(peers::FmtScientific), 0.1f, 9), "1.00000001e-01"},
      {Text(static_cast<FloatDigits>(peers::FmtScientific), 2.5f, 1), "2e+00"},
      {Text(static_cast<FloatShortest>(peers::FmtShortest), 0.1f), "0.1"},
      {Text(static_cast<FloatShortest>(peers::FmtShortest), 16777216.0f), "16777216"},
      {Text(static_cast<FloatShortest>(peers::FmtShortest), FLT_MAX), "3.4028235e+38"},
  });
}
#endif

#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
TEST(Real4Peers, DoubleConversion) {
  ExpectTexts({
      {Text(static_cast<FloatShortest>(peers::DoubleConversionShortest), 0.1f), "0.1"},
      {Text(static_cast<FloatShortest>(peers::DoubleConversionShortest), FLT_MAX), "3.4028235e+38"},
      {Text(static_cast<FloatDigits>(peers::DoubleConversionPrecision), 0.1f, 9), "0.100000001"},
      {Text(static_cast<FloatDigits>(peers::DoubleConversionPrecision), 2.5f, 1), "3"},  // ties away from zero
  });
}
#endif

#if FLOATBENCH_HAVE_DRAGONBOX
TEST(DragonboxPeers, ShortestOfReal4AndReal8) {
  const auto real4 = static_cast<FloatShortest>(peers::DragonboxShortest);
  const auto real8 = static_cast<char* (*)(double, char*)>(peers::DragonboxShortest);
  ExpectTexts({
      {Text(real4, 0.1f), "1E-1"},
      {Text(real4, FLT_TRUE_MIN), "1E-45"},
      {Text(real4, FLT_MAX), "3.4028235E38"},
      {Text(real4, 1.0f), "1E0"},
      {Text(real8, 0.1), "1E-1"},
      {Text(real8, static_cast<double>(0.1f)), "1.0000000149011612E-1"},
      {Text(real8, DBL_TRUE_MIN), "5E-324"},
      {Text(real8, DBL_MAX), "1.7976931348623157E308"},
      {Text(real8, 1e22), "1E22"},
      {Text(real8, -0.0), "-0E0"},
  });
}
#endif

#if FLOATBENCH_HAVE_ABSL
TEST(AbslPeers, StrFormatScientific) {
  const auto real8 = static_cast<char* (*)(double, int, char*)>(peers::AbslScientific);
  const auto real10 = static_cast<char* (*)(const long double&, int, char*)>(peers::AbslScientific);
  ExpectTexts({
      {Text(real8, 0.125, 2), "1.2e-01"},  // an exact tie, to even
      {Text(real8, 0.375, 2), "3.8e-01"},
      {Text(real8, DBL_TRUE_MIN, 17), "4.9406564584124654e-324"},
      {Text(real8, 1e23, 19), "9.999999999999999161e+22"},
      {Text(real10, 3.14159265358979323846264338327950288L, 19), "3.141592653589793239e+00"},
      {Text(real10, LDBL_TRUE_MIN, 19), "3.645199531882474603e-4951"},
      {Text(real10, LDBL_MAX, 19), "1.189731495357231765e+4932"},
  });
}

TEST(AbslPeers, StrCatSixDigits) {
  ExpectTexts({
      {Text(peers::AbslSixDigits, 3.141592653589793), "3.14159"},
      {Text(peers::AbslSixDigits, 1234567.0), "1.23457e+06"},
      {Text(peers::AbslSixDigits, 999999.5), "1e+06"},  // a tie, to even, carried
      {Text(peers::AbslSixDigits, 123456.5), "123456"},
      {Text(peers::AbslSixDigits, 0.0001), "0.0001"},
      {Text(peers::AbslSixDigits, 1e-5), "1e-05"},
      {Text(peers::AbslSixDigits, -DBL_MAX), "-1.79769e+308"},
      {Text(peers::AbslSixDigits, -0.0), "-0"},
  });
}
#endif

TEST(Real10Peers, ShortestDigitsOfAReal10) {
  const auto toChars = static_cast<LongDoubleShortest>(peers::ToCharsShortest);
  ExpectTexts({
      {Text(toChars, 0.1L), "1e-01"},
      {Text(toChars, static_cast<long double>(0.1)), "1.0000000000000000555e-01"},
      {Text(toChars, PowerOfTwo21Digits), "1.10169395793497080013e-4927"},
      {Text(toChars, LDBL_TRUE_MIN), "4e-4951"},
      {Text(toChars, LDBL_MAX), "1.189731495357231765e+4932"},
  });
}

#if FLOATBENCH_HAVE_FMT
// {fmt} 9 writes 20 digits for the power of two, which read back as its lower neighbour: the
// shortest groups are to show that, so the peer keeps the library's text.
TEST(Real10Peers, FmtShortest) {
  const auto fmt = static_cast<LongDoubleShortest>(peers::FmtShortest);
  ExpectTexts({
      {Text(fmt, 0.1L), "0.1"},
      {Text(fmt, static_cast<long double>(0.1)), "0.10000000000000000555"},
      {Text(fmt, LDBL_TRUE_MIN), "4e-4951"},
      {Text(fmt, LDBL_MAX), "1.189731495357231765e+4932"},
      {Text(fmt, PowerOfTwo21Digits), "1.1016939579349708001e-4927"},
  });
}
#endif

}  // namespace
