// BigInteger's sum and its division with a quotient of up to 128 bits, against the same numbers
// built from their parts.
#include "common/big_integer.h"

#include <gtest/gtest.h>

using namespace floatbench::detail;

namespace {

using Big = BigInteger<6>;

TEST(BigInteger, AddCarriesAcrossLimbs) {
  Big a, one = Big::Of(1);
  a.limb[0] = a.limb[1] = ~uint64_t{0};
  a.Add(one);
  Big carried;
  carried.limb[2] = 1;
  EXPECT_EQ(a, carried) << "the carry crosses two limbs";
  a = Big::Of(~UInt128{0});
  a.Add(Big::Of(~UInt128{0}));
  Big twice = Big::Of(~UInt128{0});
  twice.ShiftLeft(1);
  EXPECT_EQ(a, twice);
}

// x = divisor x quotient + remainder, then the division gives both back.
TEST(BigInteger, DivideSmallQuotientGivesQuotientAndRemainder) {
  const struct {
    int tens;  // the divisor 10^tens x 3
    UInt128 quotient;
    uint64_t remainder;
  } cases[] = {
      {0, 0, 2},
      {20, 1, 0},
      {20, 7, 12345},
      {30, UInt128{0xFFFFFFFFFFFFFFFFu}, 999},
      {38, (UInt128{1} << 127) + 5, 1},
      {50, (UInt128{0x1234567890ABCDEFu} << 60) | 0xFEDCBA9u, 0},
  };
  for (const auto& c : cases) {
    Big divisor = Big::Power(0, c.tens);
    divisor.MultiplyBy(3);
    Big x;
    // divisor x quotient, one 64-bit half of the quotient at a time
    Big high = divisor, low = divisor;
    high.MultiplyBy(static_cast<uint64_t>(c.quotient >> 64));
    high.ShiftLeft(64);
    low.MultiplyBy(static_cast<uint64_t>(c.quotient));
    x = high;
    x.Add(low);
    x.Add(Big::Of(c.remainder));
    EXPECT_EQ(x.DivideSmallQuotient(divisor), c.quotient) << "10^" << c.tens;
    EXPECT_EQ(x, Big::Of(c.remainder)) << "10^" << c.tens;
  }
}

}  // namespace
