// StrExact's typed fast entries against its descriptor entry: the same text for every bit pattern
// and every format, and the caller's x87 unit untouched.
#include "strexact/strexact.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "strfmt/strfmt.h"
#include "tests/support/x87_stack.h"

using namespace floatbench;

namespace {

// Every digit count, both special formats, integer mode and literal texts around the number.
std::vector<const char*> Formats() {
  static const char* const counts[] = {"%1f", "%2f", "%3f", "%4f", "%5f", "%6f", "%7f", "%8f", "%9f", "%Af",
                                       "%Bf", "%Cf", "%Df", "%Ef", "%Ff", "%Gf", "%Hf", "%If", "%Jf"};
  std::vector<const char*> formats(std::begin(counts), std::end(counts));
  for (const char* other : {FormatPlain, FormatInteger, "%i", "%if", "a\\t%Jf\\nb", "x%%y", "%", "", "no percent", "%J",
                            "%Jg", "%If ", "%:f", "%Kf"})
    formats.push_back(other);
  // The number at the last place a leading text leaves it, where its text ends at the buffer's.
  static const std::string longest = std::string(ResultBufSize - 1 - NumberTextMax, 'a') + "%Jf";
  formats.push_back(longest.c_str());
  return formats;
}

uint64_t Next(uint64_t& state) {  // splitmix64
  uint64_t z = (state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

template <typename Fast, typename Value>
void ExpectSameTexts(Fast fast, const Value& value, const std::string& pattern) {
  for (const char* format : Formats()) {
    const std::string descriptor = StrExactOf(value, format);
    const std::string typed = fast(value, format);
    ASSERT_EQ(typed, descriptor) << pattern << " format "
                                 << (format == FormatPlain ? "0" : format == FormatInteger ? "1" : format);
  }
}

std::string Hex(uint64_t bits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%" PRIX64, bits);
  return text;
}

void CheckReal8(uint64_t bits) {
  const double value = std::bit_cast<double>(bits);
  ExpectSameTexts([](const double& v, const char* f) { return StrExactReal8(v, f); }, value, Hex(bits));
  ExpectSameTexts([](const double& v, const char* f) { return StrExactReal8(v, f); },
                  std::bit_cast<double>(bits ^ 0x8000000000000000), Hex(bits ^ 0x8000000000000000));
}

void CheckReal4(uint32_t bits) {
  const float value = std::bit_cast<float>(bits);
  ExpectSameTexts([](const float& v, const char* f) { return StrExactReal4(v, f); }, value, Hex(bits));
  ExpectSameTexts([](const float& v, const char* f) { return StrExactReal4(v, f); },
                  std::bit_cast<float>(bits ^ 0x80000000u), Hex(bits ^ 0x80000000u));
}

void CheckReal10(const Real10& value) {
  ExpectSameTexts([](const Real10& v, const char* f) { return StrExactReal10(v, f); }, value,
                  Hex(value.signExponent) + ":" + Hex(value.significand));
}

TEST(StrExactFast, Real8EdgesGiveTheDescriptorEntrysTexts) {
  for (uint64_t bits : {
           uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{0x000FFFFFFFFFFFFF}, uint64_t{0x0008000000000000},
           uint64_t{0x0010000000000000}, uint64_t{0x7FEFFFFFFFFFFFFF}, uint64_t{0x3FF0000000000000},
           uint64_t{0x3FEFFFFFFFFFFFFF}, uint64_t{0x400921FB54442D18}, uint64_t{0x3FB999999999999A},
           uint64_t{0x43E0000000000000}, uint64_t{0x43DFFFFFFFFFFFFF}, uint64_t{0x43F0000000000000},
           uint64_t{0x43EFFFFFFFFFFFFF}, uint64_t{0x4415AF1D78B58C40},  // 1e20
           uint64_t{0x44B52D02C7E14AF6},                              // 1e23, a tie at 17 digits
           uint64_t{0x7FF0000000000000}, uint64_t{0x7FF0000000000001}, uint64_t{0x7FF4000000000000},
           uint64_t{0x7FF7FFFFFFFFFFFF}, uint64_t{0x7FF8000000000000}, uint64_t{0x7FFFFFFFFFFFFFFF}}) {
    CheckReal8(bits);
  }
  // Every power of ten and its neighbours, where carries and the exponent's edges lie.
  double power = 1e-320;
  for (int k = -320; k <= 308; ++k, power *= 10) {
    const uint64_t bits = std::bit_cast<uint64_t>(power);
    for (uint64_t near : {bits - 1, bits, bits + 1}) CheckReal8(near);
  }
}

TEST(StrExactFast, Real4EdgesGiveTheDescriptorEntrysTexts) {
  for (uint32_t bits : {0u, 1u, 2u, 0x007FFFFFu, 0x00400000u, 0x00800000u, 0x7F7FFFFFu, 0x3F800000u,
                        0x3F7FFFFFu, 0x40490FDBu, 0x3DCCCCCDu, 0x5F000000u, 0x5EFFFFFFu, 0x5F800000u,
                        0x7F800000u, 0x7F800001u, 0x7FA00000u, 0x7FBFFFFFu, 0x7FC00000u, 0x7FFFFFFFu}) {
    CheckReal4(bits);
  }
}

TEST(StrExactFast, Real10EdgesGiveTheDescriptorEntrysTexts) {
  const Real10 values[] = {
      {0, 0},
      {1, 0},                                    // the smallest denormal
      {0x7FFFFFFFFFFFFFFF, 0},                   // the largest denormal
      {0x8000000000000000, 0},                   // a pseudo-denormal
      {0x8000000000000000, 1},                   // the smallest normal
      {0xFFFFFFFFFFFFFFFF, 0x7FFE},              // the largest
      {0xC90FDAA22168C235, 0x4000},              // pi
      {0x8000000000000000, 0x7FFF},              // infinity
      {0xC000000000000000, 0x7FFF},              // a quiet NaN
      {0x8000000000000001, 0x7FFF},              // a signalling NaN
      {0x0000000000000000, 0x7FFF},              // a pseudo-infinity
      {0x4000000000000000, 0x7FFF},              // a pseudo-NaN
      {0x4000000000000000, 0x3FFF},              // an unnormal
      {0xFFFFFFFFFFFFFFFF, 0x403D},              // just below 2^63, and 2^63, 2^64
      {0x8000000000000000, 0x403E},
      {0x8000000000000000, 0x403F},
  };
  for (const Real10& value : values) {
    CheckReal10(value);
    CheckReal10(MakeReal10(!IsNegative(value), BiasedExponent(value), value.significand));
  }
}

// Seeded bit patterns of every kind: any bits at all, and values in the exponent ranges of the
// benchmarks' sets, every one at every format.
TEST(StrExactFast, RandomPatternsOfEveryTypeGiveTheDescriptorEntrysTexts) {
  uint64_t state = 2025;
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = Next(state);
    CheckReal8(bits);
    CheckReal8((bits & 0x800FFFFFFFFFFFFF) | (uint64_t{1023 - 20 + Next(state) % 50} << 52));
    CheckReal4(static_cast<uint32_t>(bits >> 32));
    CheckReal4((static_cast<uint32_t>(bits) & 0x807FFFFFu) | static_cast<uint32_t>(127 - 20 + Next(state) % 50) << 23);
    CheckReal10(Real10{Next(state), static_cast<uint16_t>(bits)});
    CheckReal10(Real10{Next(state) | Real10IntegerBit, static_cast<uint16_t>(Real10Bias - 70 + bits % 140)});
  }
}

// --- the caller's x87 unit ----------------------------------------------------------------------

const double StackedReal8 = 0.1;
const float StackedReal4 = 0.1f;
const Real10 StackedReal10{0xC90FDAA22168C235, 0x4000};
void FastEntriesUnderAFullStack() {
  StrExactReal10(StackedReal10, "%Jf");
  StrExactReal4(StackedReal4, "%Jf");
  StrExactReal8(StackedReal8, "%Jf");
}

// With all eight registers in use, every one of them stays, and so do the control word and the
// exception flags: the fast entries run no x87 instruction.
TEST(StrExactFast, LeaveTheX87UnitAlone) {
  for (uint16_t control : {0x037F, 0x0F7F, 0x0C72}) {
    const FxSaveArea area = CallWithX87Stack(control, 8, FastEntriesUnderAFullStack);
    EXPECT_EQ(std::string(ResultBuf), "0.1000000000000000056");
    ExpectCallersStack(area, control, 8, 8);
    EXPECT_EQ(area.status & 0x3F, 0) << "exception flags raised";
  }
}

}  // namespace
