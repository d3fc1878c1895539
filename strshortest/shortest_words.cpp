// StrShortestReal8 and StrShortestReal4: the shortest digits in machine words, the value and its
// interval's ends scaled by the power of ten that leaves the interval 1 to 10 units wide, each
// from one product with a table entry, rounded to odd (REAL8: the bits kept and a sticky last
// bit for what lay below) or kept 2^32 times finer (REAL4). That product orders every candidate
// against the exact end as the exact value would, because the entries are close enough that no
// REAL8 or REAL4 product lies nearer an integer than their error, so nothing here falls back to
// big integers.
#include <bit>
#include <type_traits>

#include "common/big_integer.h"
#include "common/wide_multiply.h"
#include "powers128/powers128.h"
#include "strfmt/str_parts.h"
#include "strshortest/shortest_layout.h"
#include "strshortest/strshortest.h"
#include "strshortest/strshortest_internal.h"

namespace floatbench::detail {

namespace {

consteval void Require(bool condition, const char* what) {
  if (!condition) throw what;
}

// 5^324 has 753 bits; 2^ReciprocalBits / 5^292 keeps more than 128 of its 1024.
constexpr int Limbs = 17;
constexpr int ReciprocalBits = 64 * (Limbs - 1);
using Exact = BigInteger<Limbs>;

// The top 128 bits of x rounded up; x has at least 128 bits, and bits below them where `inexact`.
consteval UInt128 TopRoundedUp(const Exact& x, bool inexact) {
  const int cut = x.BitLength() - 128;
  Require(cut >= 0, "fewer than 128 bits");
  const UInt128 top = x.Bits128(cut);
  Exact back = Exact::Of(top);
  back.ShiftLeft(cut);
  const bool below = inexact || !(back == x);
  Require(top + below != 0, "rounding up carried into bit 128");
  return top + below;
}

consteval WordPowers BuildWordPowers() {
  WordPowers table{};
  // p >= 0: 10^p = 5^p x 2^p, its 128 bits those of 5^p, exact where 5^p fits them.
  Exact five = Exact::Of(1);
  for (int p = 0; p <= WordPowerMax; ++p) {
    const int length = five.BitLength();
    Exact shifted = five;
    if (length < 128) shifted.ShiftLeft(128 - length);
    const UInt128 t = TopRoundedUp(shifted, false);
    table.entry[p - WordPowerMin] = {static_cast<uint64_t>(t >> 64), static_cast<uint64_t>(t)};
    Require(BinadeOfPowerOfTen(p) == p + length - 1, "BinadeOfPowerOfTen");
    five.MultiplyBy(5);
  }
  // p = -g < 0: the top bits of floor(2^M / 5^g), never a whole number, are those of 10^-g.
  Exact reciprocal;
  reciprocal.limb[Limbs - 1] = 1;
  Exact fiveG = Exact::Of(1);
  for (int g = 1; g <= -WordPowerMin; ++g) {
    reciprocal.DivideBy(5);
    fiveG.MultiplyBy(5);
    const UInt128 t = TopRoundedUp(reciprocal, true);
    table.entry[-g - WordPowerMin] = {static_cast<uint64_t>(t >> 64), static_cast<uint64_t>(t)};
    Require(BinadeOfPowerOfTen(-g) == -g - fiveG.BitLength(), "BinadeOfPowerOfTen below 1");
  }
  return table;
}

}  // namespace

constexpr WordPowers ShortestWordPowers = BuildWordPowers();

// The 64-bit entries by the same rule, ceil(10^p x 2^(63 - B(p))): the 128-bit ones rounded up.
consteval Word4Powers BuildWord4Powers() {
  Word4Powers table{};
  for (int p = Word4PowerMin; p <= Word4PowerMax; ++p) {
    const Power128& wide = ShortestWordPowers.entry[p - WordPowerMin];
    Require(wide.high != ~uint64_t{0} || wide.low == 0, "rounding up carried into bit 64");
    table.entry[p - Word4PowerMin] = wide.high + (wide.low != 0);
  }
  return table;
}
constexpr Word4Powers ShortestWord4Powers = BuildWord4Powers();

// What a normal REAL4 takes from its exponent field: the entry above for its k, with its h + 32.
consteval Real4Binades BuildReal4Binades() {
  Real4Binades table{};
  for (int field = 1; field <= 254; ++field) {
    const int q = field - 150;
    const int k = DecimalExponentOfBinade(q);
    const int h = q + BinadeOfPowerOfTen(-k) + 1;
    Require(h >= 1 && h <= 4, "h of a REAL4 binade");
    table.field[field] = {ShortestWord4Powers.entry[-k - Word4PowerMin], h + 32, k};
  }
  return table;
}
constexpr Real4Binades ShortestReal4Binades = BuildReal4Binades();

namespace {

using str_parts::Pow10;

// k = floor(log10 2^q) and h = q + floor(log2 10^-k) + 1 (1 .. 4) of a normal REAL8 from one
// product: q log10 2 x 2^32 holds k above its point and below it the fraction f of q log10 2,
// and h - 1 = floor(f log2 10), so that h does not wait for k (log2 10 x 2^16, rounded up, is
// close enough for every binade: checked below).
struct BinadeScale {
  int k;
  int h;
};
constexpr BinadeScale ScaleOfBinade(int q) {
  const int64_t product = int64_t{q} * 1292913986;  // DecimalExponentOfBinade's
  return {static_cast<int>(product >> 32), static_cast<int>(((product & 0xFFFFFFFF) * 217706) >> 48) + 1};
}
consteval bool ScalesFollowTheirRule() {
  for (int q = 1 - 1023 - 52; q <= 0x7FE - 1023 - 52; ++q) {  // every normal REAL8's
    const BinadeScale scale = ScaleOfBinade(q);
    if (scale.k != DecimalExponentOfBinade(q) || scale.h != q + BinadeOfPowerOfTen(-scale.k) + 1) return false;
  }
  return true;
}
static_assert(ScalesFollowTheirRule());

// 4X and the ends 4L, 4U of the interval scaled by g (cp = 4c << h, (4c - 2 or 4c - 1) << h and
// (4c + 2) << h), times 2^Scale (cp shifted by h + Scale): three independent products. REAL8's
// (Scale 0) are floor(g cp / 2^128) with the last bit set where the bits below are not all
// zero; REAL4's (Scale 32) keep the bits of g cp from 32 up, so that each orders against
// M x 2^32 as the exact value against an integer M. Either way every test against an integer
// is exact.
struct Ends {
  uint64_t vb;
  uint64_t vbl;
  uint64_t vbr;
};

// For a 128-bit g (B = 128); the lowest word of g x cp only carries into the bits kept.
inline uint64_t Scaled(const Power128& g, uint64_t cp) {
  const UInt128 low = UInt128{g.low} * cp;
  const UInt128 high = UInt128{g.high} * cp + (low >> 64);
  return static_cast<uint64_t>(high >> 64) | (static_cast<uint64_t>(high) != 0);
}

// For a 64-bit g (B = 64) and cp below 2^30, given as cp x 2^32: the bits 32 to 95 of g cp, the
// high word of one multiply. Its lowest 32 bits only carry, so where the exact value is M the
// bits kept are M x 2^32, and otherwise lie on its side of it.
inline uint64_t Scaled(uint64_t g, uint64_t scaledCp) { return MulHigh64(g, scaledCp); }

template <typename Entry>
inline Ends EndsOf(const Entry& g, uint64_t cb, int h, bool lowerCloser) {
  return {Scaled(g, cb << h), Scaled(g, (cb - 2 + lowerCloser) << h), Scaled(g, (cb + 2) << h)};
}

// Which candidate the interval holds, in units of 10^k times four (and 2^Scale): [vbl, vbr]
// around vb, the ends excluded where `open` (c odd). It is less than 40 wide, so holds at most
// one multiple of 40: the shortest candidate where it is there (`shorter`: tens + up, tens =
// floor(s / 10)); else s = floor(vb / 4) or s + 1, whichever lies inside, the closer where both
// do (s + up). A normal value's s is at least 10 (c >= 2^52 or 2^23, and a unit 2^q / 10^k at
// least 1); below 10 the multiple of ten is not looked for. A `Normal` interval (not a power of
// two's) reaches at least 2 either side of vb, so the closer of s and s + 1 always lies inside:
// the nearer end need not be asked.
struct Choice {
  // 0 or 1 each, held as words: a pair of bools was packed into two bytes of one register.
  unsigned shorter;
  unsigned up;
};
template <bool Normal, int Scale>
inline Choice ChoiceOf(const Ends& x, uint64_t open, uint64_t s, uint64_t tens) {
  constexpr uint64_t Unit = uint64_t{4} << Scale;
  if (Normal || s >= 10) {
    const bool lowerIn = x.vbl + open <= tens * (10 * Unit);
    const bool upperIn = tens * (10 * Unit) + 10 * Unit + open <= x.vbr;
    if (lowerIn != upperIn) return {true, upperIn};
  }
  if constexpr (Normal) return {false, (x.vb & (Unit - 1)) + (s & 1) > Unit / 2};  // past s + 1/2, or at it, s odd
  const bool lowerIn = x.vbl + open <= s * Unit;
  const bool upperIn = s * Unit + Unit + open <= x.vbr;
  if (lowerIn != upperIn) return {false, upperIn};
  const uint64_t middle = s * Unit + Unit / 2;
  return {false, x.vb > middle || (x.vb == middle && (s & 1) != 0)};
}

// A REAL8 or REAL4: its fields, its table, and its candidates' digit counts.
struct Real8Form {
  static constexpr int FractionBits = 52;
  static constexpr int ExponentBias = 1023;
  static constexpr int ExponentMax = 0x7FF;
  static constexpr int SignShift = 63;
  static constexpr int Places = 17;
  static constexpr int Scale = 0;
  static const Power128& Entry(int p) { return ShortestWordPowers.entry[p - WordPowerMin]; }
  static constexpr int FewestTensDigits = 15;  // a normal value's tens: 2^52 <= s < 10 x 2^53
};
struct Real4Form {
  static constexpr int FractionBits = 23;
  static constexpr int ExponentBias = 127;
  static constexpr int ExponentMax = 0xFF;
  static constexpr int SignShift = 31;
  static constexpr int Places = 9;
  static constexpr int Scale = 32;
  static uint64_t Entry(int p) { return ShortestWord4Powers.entry[p - Word4PowerMin]; }
  static constexpr int FewestTensDigits = 6;  // 2^23 <= s < 10 x 2^24
};

// The text from `at` of the digits n x 10^k, n of `count` digits (trailing zeros allowed, at most
// Places). Returns ResultBuf.
template <int Places>
char* DigitsText(char* at, uint64_t n, int count, int k) {
  const bool full = count == Places;  // then its last digit goes to the last place on its own
  const uint64_t head = full ? n / 10 : n;
  const int headCount = count - full;
  shortest_layout::Run run = shortest_layout::RunOf<Places>(head * Pow10.value[Places - 1 - headCount]);
  if (full) shortest_layout::AddDigit(run, Places - 1, n - head * 10);
  const int d = shortest_layout::SignificantDigits<Places>(run);
  return shortest_layout::LayOut<Places>(at, run, d, k + count - 1);
}

// The number of digits of any n below 10^17.
inline int DigitCount(uint64_t n) {
  const int count = ((std::bit_width(n) - 1) * 1233 >> 12) + 1;  // 1233 / 4096 just above log10 2
  return count + (n >= Pow10.value[count]);
}

// Zeros, infinities, NaNs (as the x87 load gives them), subnormals and powers of two.
template <typename Form>
[[gnu::noinline]] char* UnusualText(uint64_t bits) {
  constexpr int FractionBits = Form::FractionBits;
  const int field = static_cast<int>(bits >> FractionBits) & Form::ExponentMax;
  const uint64_t fraction = bits & ((uint64_t{1} << FractionBits) - 1);
  if (field == Form::ExponentMax || (field == 0 && fraction == 0)) {
    const Real10 loaded = str_parts::LoadedReal10<FractionBits, Form::ExponentBias>(bits);
    *str_parts::WriteSpecial(ResultBuf, loaded, false) = 0;
    return ResultBuf;
  }
  char* at = ResultBuf;
  *at = '-';
  at += bits >> Form::SignShift;
  const bool normal = field != 0;
  const bool lowerCloser = fraction == 0 && field > 1;
  const uint64_t c = fraction | uint64_t{normal} << FractionBits;
  const int q = (normal ? field : 1) - Form::ExponentBias - FractionBits;
  const int k = lowerCloser ? DecimalExponentOfThreeQuarters(q) : DecimalExponentOfBinade(q);
  const int h = q + BinadeOfPowerOfTen(-k) + 1;  // 1 .. 4
  const Ends x = EndsOf(Form::Entry(-k), c << 2, h + Form::Scale, lowerCloser);
  const uint64_t s = x.vb >> (2 + Form::Scale);
  const uint64_t tens = MulHigh64(s, 0xCCCCCCCCCCCCCCCD) >> 3;
  const Choice choice = ChoiceOf<false, Form::Scale>(x, c & 1, s, tens);
  const uint64_t n = (choice.shorter ? tens : s) + choice.up;
  return DigitsText<Form::Places>(at, n, DigitCount(n), k + choice.shorter);
}

// The text of a normal value whose tens has Count digits (Count is a template argument, so that
// every place below is a constant), from the scaled ends x and s, tens = floor(s / 10), k.
template <typename Form, int Count>
[[gnu::always_inline]] inline char* TextOf(char* at, const Ends& x, uint64_t open, uint64_t s, uint64_t tens,
                                           int k) {
  constexpr int Places = Form::Places;
  const Choice choice = ChoiceOf<true, Form::Scale>(x, open, s, tens);
  // tens's digits left-aligned in Places - 1 places, written while the candidate is chosen.
  shortest_layout::Run run = shortest_layout::RunOf<Places>(tens * Pow10.value[Places - 1 - Count]);
  const int e = k + Count;  // the first digit's power of ten, s's and tens + 1's alike
  if (!choice.shorter) {  // s + up: tens's digits and one more, never a 0 (or it were shorter)
    shortest_layout::AddDigit(run, Count, s - tens * 10 + choice.up);
    return shortest_layout::LayOut<Places>(at, run, Count + 1, e);
  }
  if (choice.up) {
    constexpr int Last = Count - 1;
    if (((shortest_layout::WordOf(run, Last) >> 8 * (Last & 7)) & 0xFF) == '9') [[unlikely]]
      return DigitsText<Places>(at, tens + 1, DigitCount(tens + 1), k + 1);
    shortest_layout::AddDigit(run, Last, 1);
  }
  return shortest_layout::LayOut<Places>(at, run, shortest_layout::SignificantDigits<Places>(run), e);
}

#if defined(__SSE2__) && defined(__x86_64__)
// TextOf for a REAL8 on a processor with vector registers: tens's digits stay in the lanes they
// are made in, the digit after them, or the one added to tens's last, goes in by a lane shift,
// and the count of significant digits is the last lane that does not hold '0'.
template <int Count>
[[gnu::always_inline]] inline char* Real8TextOf(char* at, const Choice& choice, uint64_t s, uint64_t tens,
                                                int k) {
  const uint64_t aligned = tens * Pow10.value[16 - Count];
  const uint64_t high = str_parts::DivideBy1e8(aligned);
  __m128i head = str_parts::SixteenDigitsVector(static_cast<uint32_t>(high),
                                                static_cast<uint32_t>(aligned - high * 100000000u));
  uint64_t tail = shortest_layout::Zeros;
  const int e = k + Count;  // the first digit's power of ten, s's and tens + 1's alike
  if (!choice.shorter) {  // s + up: tens's digits and one more, never a 0 (or it were shorter)
    const uint64_t digit = s - tens * 10 + choice.up;
    if constexpr (Count == 16) {
      tail += digit;
    } else {
      head = _mm_add_epi8(head, _mm_slli_si128(_mm_cvtsi64_si128(static_cast<int64_t>(digit)), Count));
    }
    return shortest_layout::LayOut17(at, head, tail, Count + 1, e);
  }
  if (choice.up) {
    constexpr int Last = Count - 1;
    if (((_mm_extract_epi16(head, Last / 2) >> 8 * (Last & 1)) & 0xFF) == '9') [[unlikely]]
      return DigitsText<17>(at, tens + 1, DigitCount(tens + 1), k + 1);
    head = _mm_add_epi8(head, _mm_slli_si128(_mm_cvtsi32_si128(1), Last));
  }
  // The first lane never holds '0': its bit set again spares the compiler's test for no bit at all.
  const auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(head, _mm_set1_epi8('0'))));
  return shortest_layout::LayOut17(at, head, tail, std::bit_width((~zeros & 0xFFFF) | 1), e);
}
#endif

// TextOf for tens's count, found by branches from the most digits down: the processor runs past
// them on the likely count, where a select would make the digits wait for the comparisons.
template <typename Form, int Count = Form::Places - 1>
[[gnu::always_inline]] inline char* TextByCount(char* at, const Ends& x, uint64_t open, uint64_t s,
                                                uint64_t tens, int k) {
  if constexpr (Count > Form::FewestTensDigits) {
    if (tens < Pow10.value[Count - 1]) return TextByCount<Form, Count - 1>(at, x, open, s, tens, k);
  }
#if defined(__SSE2__) && defined(__x86_64__)
  if constexpr (Form::Places == 17) return Real8TextOf<Count>(at, ChoiceOf<true, 0>(x, open, s, tens), s, tens, k);
#endif
  return TextOf<Form, Count>(at, x, open, s, tens, k);
}

// A REAL8 or REAL4 from its bits: c x 2^q with the hidden bit and a fraction that is not zero
// (anything else by UnusualText). The digits of tens, which every candidate shares but for its
// last digit, are written while the candidate is chosen; a multiple of ten whose last digit
// would carry is rare and written whole.
template <typename Form>
inline char* ShortestText(uint64_t bits) {
  constexpr int FractionBits = Form::FractionBits;
  const int field = static_cast<int>(bits >> FractionBits) & Form::ExponentMax;
  const uint64_t fraction = bits & ((uint64_t{1} << FractionBits) - 1);
  if (static_cast<unsigned>(field - 1) >= Form::ExponentMax - 1u || fraction == 0) [[unlikely]]
    return UnusualText<Form>(bits);
  char* at = ResultBuf;
  *at = '-';
  at += bits >> Form::SignShift;
  const uint64_t c = fraction | uint64_t{1} << FractionBits;
  if constexpr (std::is_same_v<Form, Real4Form>) {  // k and h by one look-up, s / 10 in 32 bits
    const Real4Binade& binade = ShortestReal4Binades.field[field];
    const Ends x = EndsOf(binade.power, c << 2, binade.shift, false);
    const uint64_t s = x.vb >> (2 + Form::Scale);
    return TextByCount<Form>(at, x, c & 1, s, str_parts::Quotient<10, 0xCCCCCCCD, 35>(s), binade.k);
  }
  const BinadeScale scale = ScaleOfBinade(field - Form::ExponentBias - FractionBits);
  const Ends x = EndsOf(Form::Entry(-scale.k), c << 2, scale.h, false);
  const uint64_t s = x.vb >> 2;
  const uint64_t tens = MulHigh64(s, 0xCCCCCCCCCCCCCCCD) >> 3;
  return TextByCount<Form>(at, x, c & 1, s, tens, scale.k);
}

}  // namespace

}  // namespace floatbench::detail

namespace floatbench {

char* StrShortestReal8(Real8 value) { return detail::ShortestText<detail::Real8Form>(value.bits); }
char* StrShortestReal4(Real4 value) { return detail::ShortestText<detail::Real4Form>(value.bits); }

}  // namespace floatbench
