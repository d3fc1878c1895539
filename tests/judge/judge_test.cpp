// The judge: the digit classifier, the exact references, the read-back check, and the record of
// a row's judgements with its worst case and the words that name it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "judge/digits.h"
#include "judge/reference.h"
#include "judge/tally.h"
#include "tests/support/values.h"

using namespace floatbench;

namespace {

// Steps run along the consecutive numbers that have the reference's digit count, so the step size
// changes at a power of ten. With seven digits, 3.141593 to 31.41593 takes 10000000 - 3141593 =
// 6858407 steps up to 10, then 3141593 - 1000000 = 2141593 more: 9000000 in all. A differing sign
// or a digit too many gives FarOff, and malformed text gives Unreadable.
TEST(Classifier, CountsStepsOnTheGridOfTheReferencesDigits) {
  struct Case {
    const char* text;
    const char* reference;
    uint64_t steps;
  };
  const Case cases[] = {
      {"3.141593", "3.141593e+00", 0},
      {"3.141592", "3.141593e+00", 1},
      {"3.141594", "3.141593e+00", 1},
      {"3.141595", "3.141593e+00", 2},
      {"-3.141594", "-3.141593e+00", 1},
      {"3.141593e+01", "3.141593e+00", 9000000},
      // Carry across a power of ten: the neighbours of 10^6 at seven digits.
      {"1.000000e+06", "9.999999e+05", 1},
      {"9.999999e+05", "1.000000e+06", 1},
      {"1000000.0", "9.999999e+05", 1},
      {"999999.9", "1.000000e+06", 1},
      {"9.999998e+05", "1.000000e+06", 2},
      {"1.000001e+06", "9.999999e+05", 2},
      {"9.999999e-04", "1.000000e-03", 1},
      {"0.001000000", "1.000000e-03", 0},
      {"1.0000000e+01", "1.000000e+01", 0},  // the zero a carry appends
      // Comma separator.
      {"3,14159265358979", "3.14159265358979e+00", 0},
      {"1,79769313486232e+308", "1.79769313486232e+308", 0},
      {"0,000123456789012346", "1.23456789012346e-04", 0},
      {"-1,5e-005", "-1.50000000000000e-05", 0},
      // Trimmed zeros and whole numbers written in full.
      {"0.5", "5.000000e-01", 0},
      {"0.30103", "3.010300e-01", 0},
      {"1200", "1.200000e+03", 0},
      {"1e+015", "1.00000000000000e+15", 0},
      {"123456789012345", "1.23456789012345e+14", 0},
      {"8", "8.000000e+00", 0},
      // Not the same number at all.
      {"-3.141593", "3.141593e+00", FarOff},
      {"0.0", "3.141593e+00", FarOff},
      {"3.1415927", "3.141593e+00", FarOff},  // more digits than the grid holds
      {"1.#INF", "1.000000e+00", Unreadable},
      {"0.1.0000000", "1.000000e-01", Unreadable},
      {"01.0000000", "1.000000e+00", 0},
      {"", "1.000000e+00", Unreadable},
      {"-", "1.000000e+00", Unreadable},
      {"12a", "1.200000e+01", Unreadable},
      {"1.5e+", "1.500000e+00", Unreadable},
  };
  for (const Case& c : cases) EXPECT_EQ(StepsApart(c.text, c.reference), c.steps) << c.text << " vs " << c.reference;
}

// The count expected is the larger of the digits asked for and the significant digits written.
// Trailing zeros do not raise it: 1000000000000000 has one significant digit and stays at 7, while
// 4503599627370495 has sixteen and is judged at 16.
TEST(Classifier, JudgesAtTheDigitsWrittenWhereThereAreMore) {
  struct Case {
    const char* text;
    int digits, count;
  };
  const Case cases[] = {
      {"123456789012345", 7, 15}, {"4503599627370495", 7, 16}, {"12345678", 7, 8},
      {"1.0000000e+01", 7, 7},    {"0.30103", 7, 7},           {"1000000000000000", 7, 7},
  };
  for (const Case& c : cases) {
    DecimalText decimal;
    ASSERT_TRUE(ReadDecimalText(c.text, &decimal)) << c.text;
    EXPECT_EQ(CompareCount(decimal, c.digits), c.count) << c.text;
  }
}

TEST(Classifier, ReadsSignDigitsAndExponent) {
  DecimalText decimal;
  // 0.000123450 times 10^3 is 0.12345, or 1.2345 times 10^-1, hence exponent -1. Leading zeros are
  // not stored. The trailing zero counts as written but not as significant, which gives 6 and 5.
  ASSERT_TRUE(ReadDecimalText("-0,000123450e+003", &decimal));
  EXPECT_TRUE(decimal.negative);
  EXPECT_EQ(decimal.exponent, -1);
  EXPECT_EQ(decimal.written, 6);
  EXPECT_EQ(decimal.significant, 5);
  EXPECT_EQ(std::string(decimal.digits, decimal.written), "123450");
}

TEST(Reference, IsTheCorrectlyRoundedDigitsTiesToEven) {
  // Generic, so that the same helper takes both Real10 and double values.
  const auto Reference = [](const auto& value, int count) {
    char text[40];
    ReferenceText(value, count, text);
    return std::string(text);
  };
  // Each Real10 here is a 64-bit significand with its integer bit set, then the biased exponent.
  // With a bias of 0x3FFF, 0x3FFE means 2^-1 and 0x3FFC means 2^-3, which makes the third value
  // exactly 0.125.
  const Real10 ln2{0xB17217F7D1CF79AC, 0x3FFE};  // 0.69314718055994530942869...
  const Real10 pi{0xC90FDAA22168C235, 0x4000};
  const Real10 eighth{0x8000000000000000, 0x3FFC};
  EXPECT_EQ(Reference(ln2, 19), "6.931471805599453094e-01");
  EXPECT_EQ(Reference(pi, 18), "3.14159265358979324e+00");
  // An exact tie between 0.12 and 0.13, settled by the even last digit.
  EXPECT_EQ(Reference(eighth, 2), "1.2e-01");
  EXPECT_EQ(Reference(0.1, 17), "1.0000000000000001e-01");
  EXPECT_EQ(Reference(FromBits(1), 15), "4.94065645841247e-324");
  // Two ties that go opposite ways: 1234567.5 rounds up and 1234568.5 rounds down, both to the
  // even 1234568. Rounding halves up would fail the second.
  EXPECT_EQ(Reference(1234567.5, 7), "1.234568e+06");
  EXPECT_EQ(Reference(1234568.5, 7), "1.234568e+06");
  EXPECT_EQ(Reference(1e22, 1), "1e+22");
}

// One unit off is still accepted, two are not. Below a power of ten the unit is ten times smaller:
// against 1.000000e+06, 1000001.0 passes at a distance of 1, yet 999999.8 fails at a distance of
// 0.2, because it is two steps of 0.1 away.
TEST(ReadBack, AcceptsTextsWithinOneUnitOfTheReference) {
  struct Case {
    const char* text;
    const char* reference;
    bool within;
  };
  const Case cases[] = {
      {"3,14159265358979", "3.14159265358979e+00", true},
      {"3.14159265358978", "3.14159265358979e+00", true},
      {"3.14159265358977", "3.14159265358979e+00", false},
      {"9.999999e+05", "1.000000e+06", true},
      {"9.999998e+05", "1.000000e+06", false},
      {"1000001.0", "1.000000e+06", true},
      {"-2.500001", "-2.500000e+00", true},
      {"-2.500002", "-2.500000e+00", false},
      {"0.6931471805599453095", "6.931471805599453094e-01", true},
      {"0.6931471805599453096", "6.931471805599453094e-01", false},
      {"1.#INF", "1.000000e+00", false},
      {"0.1.0000000", "1.000000e-01", false},
      {"", "1.000000e+00", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadsBack(c.text, c.reference), c.within) << c.text << " vs " << c.reference;
}

TEST(Tally, CountsEachTextAndKeepsTheFurthestWithTheLowestIndex) {
  struct Text {
    uint64_t steps, index;
    const char* text;
  };
  // Two parts of one run, indices interleaved: the merge keeps what one pass over them keeps.
  const Text first[] = {{0, 0, "1.0"}, {3, 2, "1.3"}, {FarOff, 4, "-1.0"}, {1, 6, "1.1"}};
  // FarOff occurs in both parts, at index 4 in the first and at index 1 here, so the tie must go
  // to index 1 and its text "-2.0".
  const Text second[] = {{FarOff, 1, "-2.0"}, {3, 3, "1.3"}, {0, 5, "1.0"}, {2, 7, "1.2"}};
  Tally whole{}, parts[2]{};
  for (const Text* t = first; t != first + 4; ++t) CountText(parts[0], t->steps, t->index, t->text, "1.000e+00");
  for (const Text* t = second; t != second + 4; ++t) CountText(parts[1], t->steps, t->index, t->text, "1.000e+00");
  // Even indices come from the first part and odd ones from the second, which feeds the whole
  // tally in index order 0 to 7.
  for (uint64_t index = 0; index < 8; ++index) {
    const Text& t = index % 2 == 0 ? first[index / 2] : second[index / 2];
    CountText(whole, t.steps, t.index, t.text, "1.000e+00");
  }
  Tally merged{};
  // The parts are merged in reverse, starting from an empty tally, so the result may not depend on
  // merge order. The later part's FarOff at index 4 must not displace index 1.
  Merge(merged, parts[1]);
  Merge(merged, parts[0]);
  for (const Tally* tally : {&whole, &merged}) {
    EXPECT_EQ(tally->texts, 8u);
    EXPECT_EQ(tally->correct, 2u);
    EXPECT_EQ(tally->oneUnitOff, 1u);
    // Steps 3, FarOff, FarOff, 3 and 2. FarOff counts as a worse text and is not left out of the
    // totals.
    EXPECT_EQ(tally->worse, 5u);
    EXPECT_EQ(tally->worstSteps, FarOff);
    EXPECT_EQ(tally->worstIndex, 1u);
    EXPECT_STREQ(tally->worstText, "-2.0");
    EXPECT_STREQ(tally->worstReference, "1.000e+00");
  }
}

TEST(Tally, NamesTheWorstErrorInWords) {
  struct Case {
    uint64_t steps;
    const char* words;
  };
  const Case cases[] = {{1, "1 unit off"}, {5, "5 units off"}, {FarOff, "far off"}, {Unreadable, "not a number"}};
  for (const Case& c : cases) {
    char text[32] = {};
    std::FILE* stream = fmemopen(text, sizeof text, "w");
    ASSERT_NE(stream, nullptr);
    WriteSteps(stream, c.steps);
    // Closing flushes the memory stream into the buffer, so the text is compared only afterwards.
    std::fclose(stream);
    EXPECT_STREQ(text, c.words);
  }
  // An ordinary step count has no special wording, and null tells callers so.
  EXPECT_EQ(NoUnitsKind(7), nullptr);
}

TEST(Tally, WritesTheWorstCaseAsJsonUnderTheCommandsKey) {
  const auto Written = [](const Tally& tally) {
    char text[256] = {};
    std::FILE* stream = fmemopen(text, sizeof text, "w");
    {
      // The inner scope destroys the writer before fclose, while its stream is still open.
      JsonWriter json(stream);
      json.BeginObject(JsonLayout::Inline);
      WriteWorstJson(json, "units", tally);
      json.EndObject();
    }
    std::fclose(stream);
    return std::string(text);
  };
  Tally tally{};
  CountText(tally, 0, 0, "1.5", "1.5e+00");
  // A text with zero steps is counted but does not become a worst case, so the value is null.
  EXPECT_EQ(Written(tally), "{\"worst\": null}\n");
  // A true result means this text became the worst case, and the caller then records the input
  // that produced it.
  if (CountText(tally, 2, 1, "1.7", "1.5e+00")) std::snprintf(tally.worstInput, sizeof tally.worstInput, "0x3FF8");
  EXPECT_EQ(Written(tally),
            "{\"worst\": {\"units\": 2, \"input\": \"0x3FF8\", \"text\": \"1.7\", \"reference\": \"1.5e+00\"}}\n");
  CountText(tally, Unreadable, 2, "x", "1.5e+00");
  // Unreadable outranks the earlier 2 steps. It has no unit count, so units is null and a kind is
  // added. rfind from position 0 returning 0 means "starts with"; the comparison stops after the
  // kind, as no input was recorded for this text.
  EXPECT_EQ(Written(tally).rfind("{\"worst\": {\"units\": null, \"kind\": \"not a number\", ", 0), 0u)
      << Written(tally);
}

}  // namespace
