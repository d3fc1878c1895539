// The three power-of-ten tables of ScaleByPow10, computed at compile time from exact big
// integers: 10^4608 needs 15,307 bits, so 240 limbs of 64 bits hold every power.
#include <array>

#include "common/big_integer.h"
#include "converters/converters_internal.h"

namespace floatbench {

using namespace detail;

namespace {

using BigNumber = BigInteger<240>;

// The number rounded to the nearest 64-bit significand, ties to even.
constexpr Real10 Nearest(const BigNumber& number) {
  const int length = number.BitLength();
  const int low = length - 64;  // position of the significand's last bit
  uint64_t significand = 0;
  for (int position = length - 1; position >= low; --position)
    significand = significand << 1 | (number.Bit(position) ? 1 : 0);
  bool sticky = false;
  for (int position = low - 2; position >= 0; --position) sticky = sticky || number.Bit(position);
  int exponent = length - 1;
  if (number.Bit(low - 1) && (sticky || (significand & 1) != 0)) {
    if (++significand == 0) {
      significand = uint64_t{1} << 63;
      ++exponent;
    }
  }
  return MakeReal10(false, Real10Bias + exponent, significand);
}

template <std::size_t Count>
constexpr std::array<Real10, Count> PowerTable(int step) {
  std::array<Real10, Count> table{};
  BigNumber power = BigNumber::Power(0, 0);
  for (Real10& entry : table) {
    power.MultiplyByPow10(step);
    entry = Nearest(power);
  }
  return table;
}

}  // namespace

constinit const Pow10Tables detail::ScalePowers{PowerTable<15>(1), PowerTable<15>(16), PowerTable<18>(256)};

}  // namespace floatbench
