// The three power-of-ten tables of ScaleByPow10, computed at compile time from exact big
// integers: 10^4608 needs 15,307 bits, so 240 limbs of 64 bits hold every power.
#include <array>
#include <bit>

#include "converters/converters.h"

namespace floatbench {

namespace {

constexpr int Limbs = 240;

struct BigNumber {
  uint64_t limb[Limbs] = {1};
  int used = 1;
};

constexpr void MultiplyBy(BigNumber& number, uint64_t factor) {
  unsigned __int128 carry = 0;
  for (int i = 0; i < number.used; ++i) {
    carry += static_cast<unsigned __int128>(number.limb[i]) * factor;
    number.limb[i] = static_cast<uint64_t>(carry);
    carry >>= 64;
  }
  if (carry != 0) number.limb[number.used++] = static_cast<uint64_t>(carry);
}

// 10^19 is the largest power of ten in one limb.
constexpr void MultiplyByPow10(BigNumber& number, int power) {
  for (; power >= 19; power -= 19) MultiplyBy(number, 10'000'000'000'000'000'000u);
  uint64_t factor = 1;
  for (; power > 0; --power) factor *= 10;
  MultiplyBy(number, factor);
}

constexpr bool Bit(const BigNumber& number, int position) {
  return position >= 0 && (number.limb[position / 64] >> (position % 64) & 1) != 0;
}

// The number rounded to the nearest 64-bit significand, ties to even.
constexpr Real10 Nearest(const BigNumber& number) {
  const int top = number.used - 1;
  const int length = top * 64 + std::bit_width(number.limb[top]);
  const int low = length - 64;  // position of the significand's last bit
  uint64_t significand = 0;
  for (int position = length - 1; position >= low; --position)
    significand = significand << 1 | (Bit(number, position) ? 1 : 0);
  bool sticky = false;
  for (int position = low - 2; position >= 0; --position) sticky = sticky || Bit(number, position);
  int exponent = length - 1;
  if (Bit(number, low - 1) && (sticky || (significand & 1) != 0)) {
    if (++significand == 0) {
      significand = uint64_t{1} << 63;
      ++exponent;
    }
  }
  return Real10{significand, static_cast<uint16_t>(16383 + exponent)};
}

template <std::size_t Count>
constexpr std::array<Real10, Count> PowerTable(int step) {
  std::array<Real10, Count> table{};
  BigNumber power;
  for (Real10& entry : table) {
    MultiplyByPow10(power, step);
    entry = Nearest(power);
  }
  return table;
}

}  // namespace

constinit const std::array<Real10, 15> Pow10Low = PowerTable<15>(1);
constinit const std::array<Real10, 15> Pow10Mid = PowerTable<15>(16);
constinit const std::array<Real10, 18> Pow10High = PowerTable<18>(256);

}  // namespace floatbench
