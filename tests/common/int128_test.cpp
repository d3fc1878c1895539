// The two-word 128-bit integers against products, quotients and shifts worked out apart from
// them, and against the compiler's own 128-bit type where the target has one.
#include "common/int128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "common/wide_multiply.h"

using namespace floatbench::detail;

namespace {

using Unsigned = TwoWord128<false>;
using Signed = TwoWord128<true>;

// The expected values are plain words, high first as FromWords takes them, so the tables don't
// depend on the arithmetic under test.
struct Words {
  uint64_t high, low;
};

Unsigned Make(Words w) { return Unsigned::FromWords(w.high, w.low); }

::testing::AssertionResult Equal(Unsigned got, Words want) {
  // Compares the words themselves and not through the type's own ==, which could hide a mistake of
  // its own.
  if (got.high == want.high && got.low == want.low) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hex << "got 0x" << got.high << ":" << got.low
                                       << ", want 0x" << want.high << ":" << want.low;
}

// a x b = the 128-bit product, from an exact calculation apart from this code.
struct ProductCase {
  uint64_t a, b;
  Words product;
};
// The largest factors show the pattern: (2^64 - 1)^2 = 2^128 - 2^65 + 1, so the high word is 2^64
// - 2 and the low word 1.
constexpr ProductCase Products[] = {
    {0x0000000000000000, 0x0000000000000000, {0x0000000000000000, 0x0000000000000000}},
    {0x0000000000000001, 0x0000000000000001, {0x0000000000000000, 0x0000000000000001}},
    {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, {0xFFFFFFFFFFFFFFFE, 0x0000000000000001}},
    {0xFFFFFFFFFFFFFFFF, 0x0000000000000002, {0x0000000000000001, 0xFFFFFFFFFFFFFFFE}},
    {0x00000000FFFFFFFF, 0x00000000FFFFFFFF, {0x0000000000000000, 0xFFFFFFFE00000001}},
    {0x0000000100000000, 0x0000000100000000, {0x0000000000000001, 0x0000000000000000}},
    {0xCCCCCCCCCCCCCCCD, 0xFFFFFFFFFFFFFFFF, {0xCCCCCCCCCCCCCCCC, 0x3333333333333333}},
    {0xD1B71758E219652C, 0x8AC7230489E80000, {0x71AFD498D0000000, 0x17FB16D83BE00000}},
    {0x8000000000000000, 0x8000000000000000, {0x4000000000000000, 0x0000000000000000}},
    {0x123456789ABCDEF0, 0x0FEDCBA987654321, {0x0121FA00AD77D742, 0x2236D88FE5618CF0}},
    // every carry of the middle column at once
    {0xFFFFFFFF00000001, 0xFFFFFFFF00000001, {0xFFFFFFFE00000002, 0xFFFFFFFE00000001}},
};

TEST(MulHigh64, FourHalfProductsGiveTheUpperHalf) {
  for (const ProductCase& c : Products) {
    // The version by halves is called by name, so it is checked whichever way MulHigh64 itself
    // takes.
    EXPECT_EQ(MulHigh64ByHalves(c.a, c.b), c.product.high) << std::hex << c.a << " x " << c.b;
    EXPECT_EQ(MulHigh64(c.a, c.b), c.product.high) << std::hex << c.a << " x " << c.b;
  }
}

TEST(TwoWord128, ProductsOfTwoWords) {
  for (const ProductCase& c : Products) {
    EXPECT_TRUE(Equal(Unsigned(c.a) * Unsigned(c.b), c.product)) << std::hex << c.a << " x " << c.b;
    // the words of a wider factor count too: (2^64 + a) x b = (b << 64) + a x b, modulo 2^128
    const Unsigned wide = Unsigned::FromWords(1, c.a);
    // The high word wraps modulo 2^64, as the product must. For a = b = 0xFFFFFFFFFFFFFFFF it is
    // 0xFFFFFFFFFFFFFFFE + 0xFFFFFFFFFFFFFFFF, which leaves 0xFFFFFFFFFFFFFFFD.
    EXPECT_TRUE(Equal(wide * Unsigned(c.b), {c.product.high + c.b, c.product.low}));
  }
}

// a = quotient x divisor + remainder, from an exact calculation apart from this code.
struct QuotientCase {
  Words a, divisor, quotient, remainder;
};
// The divisors 0xFFFFFFFF and 0x100000000 stand on either side of the 2^32 limit between the two
// groups. The divisor {1, 1} has a high word of its own: 2^128 - 1 = (2^64 + 1)(2^64 - 1), so the
// quotient is 2^64 - 1 and nothing remains. In {5, 3} / 7 the high word is below the divisor, so
// the quotient's high word is 0.
constexpr QuotientCase Quotients[] = {
    // divisors below 2^32
    {{0x8000000000000000, 0x3039}, {0, 10}, {0x0CCCCCCCCCCCCCCC, 0xCCCCCCCCCCCCD19F}, {0, 3}},
    {{~0ull, ~0ull}, {0, 10}, {0x1999999999999999, 0x9999999999999999}, {0, 5}},
    {{~0ull, ~0ull}, {0, 0xFFFFFFFF}, {0x0000000100000001, 0x0000000100000001}, {0, 0}},
    {{5, 3}, {0, 7}, {0, 0xB6DB6DB6DB6DB6DB}, {0, 6}},
    {{0, 99}, {0, 100}, {0, 0}, {0, 99}},
    // wider divisors
    {{0x4B3B4CA85A86C47A, 0x098A224000000000}, {0, 0x8AC7230489E80000}, {0, 0x8AC7230489E80000}, {0, 0}},
    {{~0ull, ~0ull}, {0, ~0ull}, {1, 1}, {0, 0}},
    {{~0ull, ~0ull}, {1, 1}, {0, ~0ull}, {0, 0}},
    {{0x1234567890ABCDEF, 0x1234567890ABCDEF}, {0, 0x100000000}, {0x12345678, 0x90ABCDEF12345678}, {0, 0x90ABCDEF}},
    {{0x1234567890ABCDEF, 0x1234567890ABCDEF}, {0, 0x1234567890ABCDEF}, {1, 1}, {0, 0}},
};

TEST(TwoWord128, QuotientsAndRemainders) {
  for (const QuotientCase& c : Quotients) {
    EXPECT_TRUE(Equal(Make(c.a) / Make(c.divisor), c.quotient)) << std::hex << c.a.high << ":" << c.a.low << " / " << c.divisor.low;
    EXPECT_TRUE(Equal(Make(c.a) % Make(c.divisor), c.remainder)) << std::hex << c.a.high << ":" << c.a.low << " % " << c.divisor.low;
  }
}

// Signed division truncates toward zero, the remainder keeping the dividend's sign, as C++'s.
TEST(TwoWord128, SignedDivisionTruncatesTowardZero) {
  // Each row keeps quotient x b + remainder = a: for -7 / 2 that is -3 x 2 - 1. In -1 / 10 the
  // quotient is 0, so the sign survives in the remainder alone.
  const struct {
    int64_t a, b, quotient, remainder;
  } cases[] = {{7, 2, 3, 1}, {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1}, {-1, 10, 0, -1},
               {-100, 10, -10, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int64_t>(Signed(c.a) / Signed(c.b)), c.quotient) << c.a << " / " << c.b;
    EXPECT_EQ(static_cast<int64_t>(Signed(c.a) % Signed(c.b)), c.remainder) << c.a << " % " << c.b;
  }
  // beyond 64 bits: -2^63 / -1 = 2^63, and -(10^30) / 10^15 = -(10^15)
  EXPECT_TRUE(Signed(INT64_MIN) / Signed(-1) == Signed(Unsigned::FromWords(0, 0x8000000000000000)));
  // Built by multiplying, as no integer literal holds 10^30. It needs 100 bits, so it fills part
  // of the high word and stays clear of the sign bit.
  Signed big = 1;
  for (int i = 0; i < 30; ++i) big *= 10;
  EXPECT_EQ(static_cast<int64_t>(-big / Signed(1000000000000000)), -1000000000000000);
  // 10^30 is (10^6)^5 and so also leaves 1; the remainder takes the minus of the dividend.
  EXPECT_EQ(static_cast<int64_t>(-big % Signed(7)), -1);  // 10^6 = 1 modulo 7
}

TEST(TwoWord128, WidensAsTheCompilerDoes) {
  EXPECT_TRUE(Equal(Unsigned(-1), {~0ull, ~0ull}));            // a negative int fills both words
  // Going from signed to unsigned keeps the bits: -2 has every bit set but the lowest.
  EXPECT_TRUE(Equal(Unsigned(Signed(int64_t{-2})), {~0ull, ~1ull}));
  EXPECT_TRUE(Equal(Unsigned(0xFFFFFFFFu), {0, 0xFFFFFFFF}));  // an unsigned one never does
  EXPECT_TRUE(Equal(Unsigned(~0ull), {0, ~0ull}));
  // Narrowing keeps the low 32 bits; the high word 5 and the 1 above bit 31 are dropped.
  EXPECT_EQ(static_cast<uint32_t>(Unsigned::FromWords(5, 0x123456789)), 0x23456789u);
}

TEST(TwoWord128, OrdersBySignedness) {
  EXPECT_TRUE(Signed(-1) < Signed(0));
  EXPECT_TRUE(Unsigned(0) < Unsigned(-1));
  // -2^65 has the high word -2 and -2^63 has -1, so the high words have to be compared as signed
  // numbers.
  EXPECT_TRUE(Signed(INT64_MIN) * Signed(4) < Signed(INT64_MIN));
  // The high word decides even though the low word on the right is the larger one; with equal high
  // words, as below, the low words decide.
  EXPECT_TRUE(Unsigned::FromWords(1, 0) > Unsigned(~0ull));
  EXPECT_TRUE(Unsigned::FromWords(1, 5) >= Unsigned::FromWords(1, 5));
  EXPECT_FALSE(Unsigned::FromWords(1, 5) <= Unsigned::FromWords(1, 4));
}

struct ShiftCase {
  Words x;
  int shift;
  Words left, logicalRight, arithmeticRight;
};
// The first value has the top and bottom bit of both words set, so a bit lost at an end or on its
// way between the words shows. The counts surround the word boundary. Shift 0 is a case of its
// own: moving bits across by 64 - 0 would shift a word by its full width, which C++ leaves
// undefined. In the last case the sign bit is clear, so both right shifts agree.
constexpr ShiftCase Shifts[] = {
    {{0x8000000000000001, 0x8000000000000001}, 0,
     {0x8000000000000001, 0x8000000000000001}, {0x8000000000000001, 0x8000000000000001},
     {0x8000000000000001, 0x8000000000000001}},
    {{0x8000000000000001, 0x8000000000000001}, 1,
     {0x0000000000000003, 0x0000000000000002}, {0x4000000000000000, 0xC000000000000000},
     {0xC000000000000000, 0xC000000000000000}},
    {{0x8000000000000001, 0x8000000000000001}, 63,
     {0xC000000000000000, 0x8000000000000000}, {0x0000000000000001, 0x0000000000000003},
     {0xFFFFFFFFFFFFFFFF, 0x0000000000000003}},
    {{0x8000000000000001, 0x8000000000000001}, 64,
     {0x8000000000000001, 0x0000000000000000}, {0x0000000000000000, 0x8000000000000001},
     {0xFFFFFFFFFFFFFFFF, 0x8000000000000001}},
    {{0x8000000000000001, 0x8000000000000001}, 65,
     {0x0000000000000002, 0x0000000000000000}, {0x0000000000000000, 0x4000000000000000},
     {0xFFFFFFFFFFFFFFFF, 0xC000000000000000}},
    {{0x8000000000000001, 0x8000000000000001}, 127,
     {0x8000000000000000, 0x0000000000000000}, {0x0000000000000000, 0x0000000000000001},
     {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF}},
    {{0x7000000000000000, 0x0000000000000000}, 66,
     {0x0000000000000000, 0x0000000000000000}, {0x0000000000000000, 0x1C00000000000000},
     {0x0000000000000000, 0x1C00000000000000}},
};

TEST(TwoWord128, Shifts) {
  for (const ShiftCase& c : Shifts) {
    EXPECT_TRUE(Equal(Make(c.x) << c.shift, c.left)) << "<< " << c.shift;
    EXPECT_TRUE(Equal(Make(c.x) >> c.shift, c.logicalRight)) << ">> " << c.shift;
    // Shifted as signed, so copies of the sign bit come in from the left, then turned back to
    // unsigned with the same bits for Equal.
    EXPECT_TRUE(Equal(Unsigned(Signed(Make(c.x)) >> c.shift), c.arithmeticRight)) << "signed >> " << c.shift;
  }
}

// Usable where the constant tables are computed.
static_assert(Unsigned::FromWords(0, ~0ull) + 1 == Unsigned::FromWords(1, 0));
// 2^100 / 10^10 is about 1.27 x 10^20, more than one word holds, hence the high word 6.
static_assert((Unsigned(1) << 100) / Unsigned(10000000000) == Unsigned::FromWords(6, 0xDF37F675EF6EADF5));
// Truncated to -2; rounding down would give -3.
static_assert(Signed(-5) / Signed(2) == Signed(-2));

#ifdef __SIZEOF_INT128__
// Where the compiler has its own 128-bit type, every operation agrees with it on random words.
TEST(TwoWord128, AgreesWithTheCompilersType) {
  // __extension__ keeps the compiler from warning about a type outside the standard when it is
  // asked to be pedantic.
  __extension__ using Native = unsigned __int128;
  __extension__ using NativeSigned = __int128;
  const auto native = [](Unsigned x) { return Native{x.high} << 64 | x.low; };
  // The fixed seed repeats the same draws in every run of a build. The order of the two draws
  // inside one FromWords call is left to the compiler, so another compiler may test other words.
  std::mt19937_64 random(128);
  for (int i = 0; i < 200000; ++i) {
    // widths from 1 to 128 bits, so that both division paths and every shift come up
    const Unsigned a = Unsigned::FromWords(random(), random()) >> static_cast<int>(random() % 128);
    // Shifted by its own random count, so dividend and divisor often differ widely in size. A
    // large shift can leave 0.
    const Unsigned b = Unsigned::FromWords(random(), random()) >> static_cast<int>(random() % 128);
    // Below 128, because the native type has no defined result for a shift by its full width.
    const int shift = static_cast<int>(random() % 128);
    // ASSERT ends the test at the first mismatch, where EXPECT could report up to 200000 rounds.
    ASSERT_TRUE(native(a + b) == native(a) + native(b));
    ASSERT_TRUE(native(a - b) == native(a) - native(b));
    ASSERT_TRUE(native(a * b) == native(a) * native(b));
    ASSERT_TRUE(native(a << shift) == native(a) << shift);
    ASSERT_TRUE(native(a >> shift) == native(a) >> shift);
    ASSERT_EQ(a < b, native(a) < native(b));
    ASSERT_EQ(Signed(a) < Signed(b), NativeSigned(native(a)) < NativeSigned(native(b)));
    ASSERT_TRUE(native(Unsigned(Signed(a) >> shift)) == Native(NativeSigned(native(a)) >> shift));
    // Division by zero is undefined for the native type. The checks above need no divisor and have
    // already run for this pair.
    if (b == 0) continue;
    ASSERT_TRUE(native(a / b) == native(a) / native(b));
    ASSERT_TRUE(native(a % b) == native(a) % native(b));
    ASSERT_TRUE(native(Unsigned(Signed(a) / Signed(b))) == Native(NativeSigned(native(a)) / NativeSigned(native(b))));
    ASSERT_TRUE(native(Unsigned(Signed(a) % Signed(b))) == Native(NativeSigned(native(a)) % NativeSigned(native(b))));
  }
}
#endif

}  // namespace
