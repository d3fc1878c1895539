// The catalogue of routines: each entry's conversion of one value is the routine's own call, the
// kinds of value it takes are the ones it converts, and each is found by its name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "catalogue/catalogue.h"
#include "converters/converters.h"
#include "r8tostr/r8tostr.h"
#include "strexact/strexact.h"
#include "strfmt/strfmt.h"
#include "strshortest/strshortest.h"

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
  static_assert(sizeof cases / sizeof cases[0] == static_cast<int>(RoutineId::Count));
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
  for (int r = 0; r < static_cast<int>(RoutineId::Count); ++r) {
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

}  // namespace
