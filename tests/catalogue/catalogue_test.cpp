// The catalogue of routines: each entry's conversion of one value is the routine's own call, the
// kinds of value it takes are the ones it converts, each is found by its name, and the loops of
// its kinds of row convert as it does; the peers are entries with no name to find them by.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "converters/converters.h"
#include "r8tostr/r8tostr.h"
#include "strexact/strexact.h"
#include "strfmt/strfmt.h"
#include "strshortest/strshortest.h"
#include "values/measured_inputs.h"

using namespace floatbench;

namespace {

constexpr ValueType AllTypes[] = {ValueType::Real10, ValueType::Real8, ValueType::Real4,
                                  ValueType::Int32,  ValueType::Int64, ValueType::UInt64};

TEST(Catalogue, EachRoutineIsFoundByItsNameAndShownByItsOwn) {
  struct Case {
    RoutineId id;
    const char* name;
    const char* display;
    DigitsRule digits;
    int count;
  };
  const Case cases[] = {
      {RoutineId::Str, "str", "Str$", DigitsRule::TakesCount, 0},
      {RoutineId::StrExact, "strexact", "StrExact", DigitsRule::TakesCount, 0},
      {RoutineId::StrShortest, "strshortest", "StrShortest", DigitsRule::Shortest, 0},
      {RoutineId::R8ToStr, "r8tostr", "R8ToStr", DigitsRule::Count, 15},
      {RoutineId::FloatToStr, "floattostr", "FloatToStr", DigitsRule::Count, 7},
      {RoutineId::Dwtoa, "dwtoa", "dwtoa", DigitsRule::IntegerDigits, 0},
      {RoutineId::U64ToStr, "u64tostr", "U64ToStr", DigitsRule::IntegerDigits, 0},
      {RoutineId::Printf, "printf", "printf", DigitsRule::TakesCount, 0},
  };
  ASSERT_EQ(std::size(cases), Routines.size());
  for (const Case& c : cases) {
    const Routine& routine = RoutineOf(c.id);
    EXPECT_EQ(FindRoutine(c.name), &routine) << c.name;
    EXPECT_STREQ(routine.display, c.display);
    EXPECT_EQ(routine.digits, c.digits) << c.name;
    EXPECT_EQ(routine.count, c.count) << c.name;
  }
  EXPECT_EQ(FindRoutine("all"), nullptr);  // convert's word for all of them, no routine
  EXPECT_EQ(FindRoutine("Str"), nullptr);
}

TEST(Catalogue, EachRoutineTakesTheKindsOfValueItConverts) {
  const std::string expected[] = {
      "str: real10 real8 real4 int32 int64",  "strexact: real10 real8 real4 int32 int64",
      "strshortest: real10 real8 real4",
      "r8tostr: real8",                       "floattostr: real8",
      "dwtoa: int32",                         "u64tostr: uint64",
      "printf: real10 real8 real4",
  };
  const char* const typeNames[] = {"real10", "real8", "real4", "int32", "int64", "uint64"};
  ASSERT_EQ(std::size(expected), Routines.size());
  for (std::size_t r = 0; r < Routines.size(); ++r) {
    std::string taken = std::string(Routines[r].name) + ":";
    for (const ValueType type : AllTypes)
      if (Routines[r].Takes(type)) taken += std::string(" ") + typeNames[static_cast<int>(type)];
    EXPECT_EQ(taken, expected[r]);
  }
}

TEST(Catalogue, AValuesTextIsTheRoutinesOwnCall) {
  const Real10 pi{0xC90FDAA22168C235, 0x4000};
  const double tenth = 0.1;
  const float third = 1.0f / 3;
  const int32_t negative = -2147483647 - 1;
  const int64_t large = -1234567890123456789;
  const uint64_t largest = UINT64_MAX;
  char expected[64];

  EXPECT_STREQ(RoutineOf(RoutineId::Str).text(ValueType::Real10, &pi, "%Jf"), "3.141592653589793239");
  EXPECT_STREQ(RoutineOf(RoutineId::Str).text(ValueType::Real8, &tenth, "%7f"), std::string(StrOf(tenth, "%7f")).c_str());
  EXPECT_STREQ(RoutineOf(RoutineId::Str).text(ValueType::Int64, &large, FormatInteger), "-1234567890123456789");
  EXPECT_STREQ(RoutineOf(RoutineId::StrExact).text(ValueType::Real4, &third, "%9f"),
               std::string(StrExactOf(third, "%9f")).c_str());
  EXPECT_STREQ(RoutineOf(RoutineId::StrExact).text(ValueType::Int32, &negative, FormatInteger), "-2147483648");
  // StrShortest on each of its types: the fewest digits, in Str$'s layout.
  EXPECT_STREQ(RoutineOf(RoutineId::StrShortest).text(ValueType::Real10, &pi, nullptr), "3.1415926535897932385");
  EXPECT_STREQ(RoutineOf(RoutineId::StrShortest).text(ValueType::Real8, &tenth, nullptr), "0.1");
  EXPECT_STREQ(RoutineOf(RoutineId::StrShortest).text(ValueType::Real4, &third, nullptr), "0.33333334");
  R8ToStr(tenth, expected);
  EXPECT_STREQ(RoutineOf(RoutineId::R8ToStr).text(ValueType::Real8, &tenth, nullptr), expected);
  FloatToStr(tenth, expected);
  EXPECT_STREQ(RoutineOf(RoutineId::FloatToStr).text(ValueType::Real8, &tenth, nullptr), expected);
  EXPECT_STREQ(RoutineOf(RoutineId::Dwtoa).text(ValueType::Int32, &negative, nullptr), "-2147483648");
  EXPECT_STREQ(RoutineOf(RoutineId::U64ToStr).text(ValueType::UInt64, &largest, nullptr), "18446744073709551615");
  // printf: a REAL4 widened, a REAL10 through 'L'; a text past the buffer is none.
  std::snprintf(expected, sizeof expected, "%.17f", static_cast<double>(third));
  EXPECT_STREQ(RoutineOf(RoutineId::Printf).text(ValueType::Real4, &third, "%.17f"), expected);
  EXPECT_STREQ(RoutineOf(RoutineId::Printf).text(ValueType::Real10, &pi, "%.18Le"), "3.141592653589793239e+00");
  EXPECT_EQ(RoutineOf(RoutineId::Printf).text(ValueType::Real8, &tenth, "%.20000f"), nullptr);
}

TEST(Catalogue, ClearingLeavesNoEarlierText) {
  const double tenth = 0.1;
  RoutineOf(RoutineId::Str).text(ValueType::Real8, &tenth, "%Jf");
  const char* text = RoutineOf(RoutineId::R8ToStr).text(ValueType::Real8, &tenth, nullptr);
  ClearRoutineTexts(ResultBufSize);
  EXPECT_EQ(ResultBuf[0], '\0');
  EXPECT_EQ(text[0], '\0');
  EXPECT_EQ(std::memchr(ResultBuf, '1', ResultBufSize), nullptr);
}

// Every kind of row converts a kind of value its routine takes; ours and the peers alike. A peer
// has no command-line name and no conversion of its own: FindRoutine finds none by its shown name.
TEST(Catalogue, EveryKindOfRowConvertsAValueItsRoutineTakes) {
  std::vector<const Routine*> all;
  for (const Routine& routine : Routines) all.push_back(&routine);
  for (const Routine& peer : Peers) all.push_back(&peer);
  int kinds = 0;
  for (const Routine* routine : all) {
    SCOPED_TRACE(routine->display);
    for (const TimedKind& kind : routine->kinds) {
      ++kinds;
      EXPECT_TRUE(routine->Takes(kind.operand)) << kind.pattern;
      // A routine of its own count has no loop per count; one that takes a count has a loop taking it.
      if (routine->digits != DigitsRule::TakesCount) {
        EXPECT_TRUE(kind.loops.empty()) << kind.pattern;
      }
      EXPECT_NE(kind.any.text, nullptr) << kind.pattern;
      EXPECT_NE(kind.any.sample, nullptr) << kind.pattern;
    }
  }
  for (const Routine& peer : Peers) {
    EXPECT_TRUE(IsPeer(peer)) << peer.display;
    EXPECT_EQ(peer.text, nullptr) << peer.display;
    EXPECT_EQ(peer.summary, nullptr) << peer.display;
    EXPECT_FALSE(peer.kinds.empty()) << peer.display;
    EXPECT_EQ(FindRoutine(peer.display), nullptr) << peer.display;
  }
  for (const Routine& routine : Routines) {
    EXPECT_FALSE(IsPeer(routine)) << routine.display;
    EXPECT_NE(routine.summary, nullptr) << routine.display;  // convert's --help lists it
  }
  EXPECT_GT(kinds, 0);
}

// A kind's loop for a count is the one made for it where there is one, the one taking the
// count at run time otherwise; the count reaches it with Str$'s format for it.
TEST(Catalogue, ARowsLoopIsTheOneOfItsCount) {
  const TimedKind& str = RoutineOf(RoutineId::Str).kinds[0];
  ASSERT_FALSE(str.loops.empty());
  for (const Loop& loop : str.loops) {
    EXPECT_EQ(LoopOf(str, loop.digits).sample, loop.sample) << loop.digits;
    EXPECT_NE(loop.sample, str.any.sample) << loop.digits;
  }
  EXPECT_EQ(LoopOf(str, 12).sample, str.any.sample);
  const LoopInput ten = LoopInputOf(10), seven = LoopInputOf(7), none = LoopInputOf(0);
  EXPECT_EQ(ten.digits, 10);
  EXPECT_STREQ(ten.format, "%Af");
  EXPECT_STREQ(seven.format, "%7f");
  EXPECT_EQ(none.digits, 0);
  EXPECT_STREQ(none.format, "");
}

// The loops of our routines' kinds write the texts the routines' own conversions write, for
// each value of the measured arrays, at every loop's count and at counts passed at run time.
TEST(Catalogue, EachLoopWritesItsRoutinesText) {
  const double real8s[] = {0.1, -3.141592653589793, 1e300, 5e-324, 123456789012345678.0, 0.0};
  const Real10 pi{0xC90FDAA22168C235, 0x4000};
  const int32_t integers[] = {0, -2147483647 - 1, 12345678, 7, -90, 2147483647};
  for (uint32_t i = 0; i < InputCount; ++i) {
    const double real8 = real8s[i % 6] * (1 + i / 6);
    InputReal8[i] = real8;
    InputReal10[i] = i % 2 == 0 ? pi : Real10{0x8000000000000000u | i * 0x9E3779B97F4A7Cu, uint16_t(0x3FFF + i % 64)};
    InputReal4[i] = static_cast<float>(real8);
    InputInteger[i] = integers[i % 6] / int32_t(1 + i % 5);
  }
  const auto value = [&](ValueType type, uint32_t i) -> const void* {
    return type == ValueType::Real8 ? static_cast<const void*>(&InputReal8[i])
           : type == ValueType::Real10 ? static_cast<const void*>(&InputReal10[i])
           : type == ValueType::Real4  ? static_cast<const void*>(&InputReal4[i])
                                       : &InputInteger[i];
  };
  int checked = 0;
  for (const Routine& routine : Routines)
    for (const TimedKind& kind : routine.kinds) {
      std::vector<int> counts;
      if (routine.digits == DigitsRule::TakesCount) {
        for (const Loop& loop : kind.loops) counts.push_back(loop.digits);
        counts.insert(counts.end(), {3, kind.operand == ValueType::Real4 ? 8 : 12});
      } else {
        counts.push_back(routine.digits == DigitsRule::Count ? routine.count : 0);
      }
      for (const int digits : counts) {
        const LoopInput input = LoopInputOf(digits);
        const Loop& loop = LoopOf(kind, digits);
        for (uint32_t i = 0; i < 64; ++i) {
          const std::string expected = routine.text(kind.operand, value(kind.operand, i), input.format);
          ClearRoutineTexts(ResultBufSize);
          EXPECT_EQ(loop.text(input, i), expected) << kind.pattern << " at " << digits << ", value " << i;
          ++checked;
        }
      }
    }
  EXPECT_GT(checked, 0);
}

// A row's name is its kind's pattern with the digits put in, cut to the buffer.
TEST(Catalogue, ARowIsNamedByItsKindsPatternAndDigits) {
  const struct {
    const char* pattern;
    int digits;
    const char* name;
  } cases[] = {
      {"Str$ \"%<f>f\" REAL8", 7, "Str$ \"%7f\" REAL8"},
      {"StrExact \"%<f>f\" REAL10", 19, "StrExact \"%Jf\" REAL10"},
      {"snprintf \"%.<d-1>e\"", 17, "snprintf \"%.16e\""},
      {"double-conversion ToPrecision(<d>) float", 9, "double-conversion ToPrecision(9) float"},
      {"R8ToStr", 15, "R8ToStr"},
      {"<d><d-1><f>", 10, "109A"},
  };
  for (const auto& c : cases) {
    char name[64];
    NameRow(c.pattern, c.digits, name, sizeof name);
    EXPECT_STREQ(name, c.name) << c.pattern;
  }
  char short_[5];
  NameRow("Str$ \"%<f>f\" REAL8", 7, short_, sizeof short_);
  EXPECT_STREQ(short_, "Str$");
}

}  // namespace
