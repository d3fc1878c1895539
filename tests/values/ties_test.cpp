// The tie sets checked with GMP: every exact tie's exact decimal expansion ends in a 5 right
// after its digit count, every near-tie pair is two neighbours on either side of a halfway point
// the format cannot hold, and a seed gives the same set every time.
#include "values/ties.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace floatbench;
using values::TieFormat;

namespace {

constexpr uint32_t SetSize = 1024;
constexpr uint64_t Seed = 0x74696573;

// A finite value as sign, m and e: value = m x 2^e.
struct Binary {
  bool negative;
  uint64_t m;
  int e;
};

Binary Decode(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const int biased = static_cast<int>(bits >> 23 & 0xFF);
  const uint64_t fraction = bits & 0x7FFFFF;
  return {bits >> 31 != 0, biased == 0 ? fraction : fraction | 1u << 23, (biased == 0 ? 1 : biased) - 150};
}
Binary Decode(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const int biased = static_cast<int>(bits >> 52 & 0x7FF);
  const uint64_t fraction = bits & 0xFFFFFFFFFFFFFu;
  return {bits >> 63 != 0, biased == 0 ? fraction : fraction | uint64_t{1} << 52, (biased == 0 ? 1 : biased) - 1075};
}
Binary Decode(const Real10& value) {
  const int biased = BiasedExponent(value);
  return {IsNegative(value), value.significand, (biased == 0 ? 1 : biased) - 16383 - 63};
}

// The next value away from zero, with the same sign.
float Successor(float value) { return std::bit_cast<float>(std::bit_cast<uint32_t>(value) + 1); }
double Successor(double value) { return std::bit_cast<double>(std::bit_cast<uint64_t>(value) + 1); }
Real10 Successor(const Real10& value) {
  const uint64_t significand = value.significand + 1;
  const int biased = BiasedExponent(value);
  if (significand == 0) return MakeReal10(IsNegative(value), biased + 1, Real10IntegerBit);
  return MakeReal10(IsNegative(value), biased == 0 && significand >> 63 ? 1 : biased, significand);
}

bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool Same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
bool Same(const Real10& a, const Real10& b) { return a == b; }

struct Rational {
  mpq_t q;
  Rational() { mpq_init(q); }
  ~Rational() { mpq_clear(q); }
  Rational(const Rational&) = delete;
};

// |value| exactly.
void Magnitude(const Binary& b, Rational& out) {
  mpz_t m;
  mpz_init(m);
  mpz_import(m, 1, 1, sizeof b.m, 0, 0, &b.m);
  mpq_set_z(out.q, m);
  if (b.e >= 0) mpq_mul_2exp(out.q, out.q, b.e);
  else mpq_div_2exp(out.q, out.q, -b.e);
  mpz_clear(m);
}

// The significant digits of |value|'s exact decimal expansion (m x 5^-e for e < 0, which has
// -e places, or the whole number m x 2^e), trailing zeros left out.
std::string ExactDigits(const Binary& b) {
  mpz_t z;
  mpz_init(z);
  mpz_import(z, 1, 1, sizeof b.m, 0, 0, &b.m);
  if (b.e >= 0) {
    mpz_mul_2exp(z, z, b.e);
  } else {
    mpz_t five;
    mpz_init(five);
    mpz_ui_pow_ui(five, 5, -b.e);
    mpz_mul(z, z, five);
    mpz_clear(five);
  }
  std::string digits(mpz_sizeinbase(z, 10) + 2, '\0');
  mpz_get_str(digits.data(), 10, z);
  mpz_clear(z);
  digits.resize(std::strlen(digits.c_str()));
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return digits;
}

// A halfway point N x 10^s (N of digits + 1 digits ending in 5) strictly between the two
// magnitudes: for each s that can fall between them, the largest such N x 10^s below `high`
// (the two may hold several when decimals of that many digits lie closer than the binary ones).
bool HalfwayBetween(const Rational& low, const Rational& high, int digits, int decade) {
  bool found = false;
  mpz_t n, ten, least, limit;
  mpz_inits(n, ten, least, limit, nullptr);
  mpz_ui_pow_ui(least, 10, digits);
  mpz_ui_pow_ui(limit, 10, digits + 1);
  for (int s = decade - digits - 2; s <= decade - digits + 2 && !found; ++s) {
    Rational scale, point;
    mpz_ui_pow_ui(ten, 10, s < 0 ? -s : s);
    mpq_set_z(scale.q, ten);
    if (s < 0) mpq_inv(scale.q, scale.q);
    mpq_div(point.q, high.q, scale.q);
    mpz_cdiv_q(n, mpq_numref(point.q), mpq_denref(point.q));
    mpz_sub_ui(n, n, 1);                                      // the largest below high / 10^s
    mpz_sub_ui(n, n, (mpz_fdiv_ui(n, 10) + 5) % 10);          // down to the nearest ending in 5
    mpq_set_z(point.q, n);
    mpq_mul(point.q, point.q, scale.q);
    found = mpq_cmp(point.q, low.q) > 0 && mpq_cmp(point.q, high.q) < 0 && mpz_cmp(n, least) >= 0 &&
            mpz_cmp(n, limit) < 0;
  }
  mpz_clears(n, ten, least, limit, nullptr);
  return found;
}

// About log10 of the magnitude, for choosing the powers of ten to try.
int Decade(const Binary& b) {
  return static_cast<int>((static_cast<int>(std::bit_width(b.m)) - 1 + b.e) * 0.30102999566398120);
}

template <typename Value>
void ExpectTies(TieFormat format) {
  for (int digits = 1; digits <= values::TieDigitsMax(format); ++digits) {
    std::vector<Value> set(SetSize);
    const uint32_t drawn = values::DrawTies(Seed, digits, set.data(), SetSize);
    ASSERT_GT(drawn, 0u);
    for (uint32_t i = 0; i < SetSize; ++i) {
      const std::string exact = ExactDigits(Decode(set[i]));
      ASSERT_EQ(exact.size(), static_cast<size_t>(digits + 1)) << digits << " digits, value " << i << ": " << exact;
      ASSERT_EQ(exact.back(), '5') << digits << " digits, value " << i << ": " << exact;
      if (i >= drawn) {
        ASSERT_TRUE(Same(set[i], set[i - drawn])) << "the rest repeats the draws";
      }
    }
    const std::string description = values::TiesDescription(format, digits, SetSize);
    if (drawn < SetSize) {
      // Then they are every tie there is, each once.
      std::set<std::tuple<bool, uint64_t, int>> distinct;
      for (uint32_t i = 0; i < drawn; ++i) {
        Binary b = Decode(set[i]);
        while (b.m != 0 && b.m % 2 == 0) b.m /= 2, ++b.e;
        distinct.insert({b.negative, b.m, b.e});
      }
      EXPECT_EQ(distinct.size(), drawn);
      EXPECT_EQ(description.rfind("all " + std::to_string(drawn) + " exact decimal ties", 0), 0u) << description;
    } else {
      EXPECT_EQ(description.rfind("1024 seeded exact decimal ties", 0), 0u) << description;
    }
  }
}

TEST(Ties, Real4EndInFiveRightAfterTheirDigits) { ExpectTies<float>(TieFormat::Real4); }
TEST(Ties, Real8EndInFiveRightAfterTheirDigits) { ExpectTies<double>(TieFormat::Real8); }
TEST(Ties, Real10EndInFiveRightAfterTheirDigits) { ExpectTies<Real10>(TieFormat::Real10); }

template <typename Value>
void ExpectNearTies(TieFormat format, int tinyDecade, int hugeDecade) {
  for (int digits = 1; digits <= values::TieDigitsMax(format); ++digits) {
    std::vector<Value> set(SetSize);
    values::DrawNearTies(Seed, digits, set.data(), SetSize);
    int smallest = hugeDecade, largest = tinyDecade;
    for (uint32_t i = 0; i < SetSize; i += 2) {
      ASSERT_TRUE(Same(set[i + 1], Successor(set[i]))) << digits << " digits, pair " << i / 2 << ": not neighbours";
      const Binary low = Decode(set[i]), high = Decode(set[i + 1]);
      Rational lowValue, highValue;
      Magnitude(low, lowValue);
      Magnitude(high, highValue);
      ASSERT_TRUE(HalfwayBetween(lowValue, highValue, digits, Decade(high)))
          << digits << " digits, pair " << i / 2 << ": no halfway point between them";
      // Near a tie, not one: neither rounds as a halfway case of the count.
      for (const Binary& b : {low, high}) {
        const std::string exact = ExactDigits(b);
        EXPECT_FALSE(exact.size() == static_cast<size_t>(digits + 1) && exact.back() == '5')
            << digits << " digits, pair " << i / 2 << " holds the exact tie " << exact;
      }
      smallest = std::min(smallest, Decade(low));
      largest = std::max(largest, Decade(high));
    }
    EXPECT_LT(smallest, tinyDecade) << digits << " digits: the set stays away from the bottom of the range";
    EXPECT_GT(largest, hugeDecade) << digits << " digits: the set stays away from the top of the range";
  }
}

TEST(NearTies, Real4AreNeighboursAroundAHalfwayPoint) { ExpectNearTies<float>(TieFormat::Real4, -40, 33); }
TEST(NearTies, Real8AreNeighboursAroundAHalfwayPoint) { ExpectNearTies<double>(TieFormat::Real8, -300, 300); }
TEST(NearTies, Real10AreNeighboursAroundAHalfwayPoint) { ExpectNearTies<Real10>(TieFormat::Real10, -4900, 4900); }

TEST(TieSets, TheSameSeedGivesTheSameSet) {
  for (const uint64_t seed : {Seed, Seed + 1}) {
    double first[SetSize], second[SetSize];
    Real10 near[SetSize], again[SetSize];
    values::DrawTies(seed, 15, first, SetSize);
    values::DrawTies(seed, 15, second, SetSize);
    EXPECT_EQ(std::memcmp(first, second, sizeof first), 0);
    values::DrawNearTies(seed, 18, near, SetSize);
    values::DrawNearTies(seed, 18, again, SetSize);
    EXPECT_EQ(std::memcmp(near, again, sizeof near), 0);
  }
  double one[SetSize], other[SetSize];
  values::DrawTies(Seed, 15, one, SetSize);
  values::DrawTies(Seed + 1, 15, other, SetSize);
  EXPECT_NE(std::memcmp(one, other, sizeof one), 0) << "the seed makes no difference";
}

TEST(TieSets, Descriptions) {
  const struct {
    std::string text;
    const char* expected;
  } cases[] = {
      {values::TiesDescription(TieFormat::Real8, 7, SetSize),
       "1024 seeded exact decimal ties of 7 digits as REAL8 (exact expansion of 8 significant digits, the "
       "last a 5), 1e-4 <= |v| < 1e20"},
      // 2 x (0.25, 0.75; 1.5 to 9.5; 15 x 10^s to 95 x 10^s while 5^(s+1) x 19 < 2^24, and three more)
      {values::TiesDescription(TieFormat::Real4, 1, SetSize),
       "all 172 exact decimal ties of 1 digit as REAL4 (exact expansion of 2 significant digits, the last "
       "a 5), repeated: REAL4 holds no more"},
      {values::TiesDescription(TieFormat::Real10, 19, SetSize),
       "1024 seeded exact decimal ties of 19 digits as REAL10 (exact expansion of 20 significant digits, "
       "the last a 5), 1e-9 <= |v| < 1e20"},
      {values::NearTiesDescription(TieFormat::Real4, 6, SetSize),
       "1024 seeded REAL4 values: the nearest on both sides of 512 halfway points of 6-digit decimals that "
       "REAL4 cannot hold, over its whole range, subnormals included"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
