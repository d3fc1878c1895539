// `floatbench verify`: its input mix and judgement called directly, and the command through the built program: its table, JSON, progress,
// options and failures.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "judge/reference.h"
#include "verify/inputs.h"
#include "verify/rows.h"
#include "verify/tally.h"
#include "verify/verify.h"
#include "tests/support/readers.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/values.h"

using namespace floatbench;
using namespace floatbench::verify;

namespace {

// Gives the correctly rounded text of the value at the digit count asked for, as a string the
// tests can search. The text has one digit before the point and then an exponent, so 0.125 at
// seven digits reads 1.250000e-01.
std::string Reference(double value, int count) {
  char text[40];
  ReferenceText(value, count, text);
  return text;
}

std::string Reference(const Real10& value, int count) {
  // The callers ask for nine digits at most, so a sign, the digits, the point and a four-digit
  // exponent with its sign fit in the 40 bytes with room to spare.
  char text[40];
  ReferenceText(value, count, text);
  return text;
}

// Str$ with 19 and 7 digits within its table and beyond it, and the routines that take every
// REAL8.
constexpr InputRange Str19Real10{ValueType::Real10, 19, {{-455, 537}, {}}, 1, false, false, true};
// The span's ends are binary exponents and both belong to it: 497 as the upper end admits every
// value below 2^498. The empty second span is a filler that the span count of 1 leaves out.
constexpr InputRange Str7Real10{ValueType::Real10, 7, {{-494, 497}, {}}, 1, false, false, false};
// With two spans in use, the range is what the 19-digit table range leaves over: -456 is the
// exponent just below -455 and 538 the one just above 537. The outer ends are the lowest and
// highest exponents of a normal REAL10, so the subnormals need the flag that follows.
constexpr InputRange Str19Beyond{ValueType::Real10, 19, {{-16382, -456}, {538, 16383}}, 2, true, true, true};
constexpr InputRange Str7Beyond{ValueType::Real10, 7, {{-16382, -495}, {498, 16383}}, 2, true, true, false};
// The exponents -1022 to 1023 are those of the normal doubles. With the subnormals flag set, this
// range takes in every finite double but zero.
constexpr InputRange AllReal8{ValueType::Real8, 15, {{-1022, 1023}, {}}, 1, true, false, false};

// The ranges above are written by hand and compared with what RangeOf derives from the built-in
// rows, so a change to either side alone fails here.
TEST(InputMix, RowsHaveTheRangesTheHelpStates) {
  // Looks a Str$ REAL10 row up by its values and digits. The lambda returns a value, so it can't
  // use a fatal assertion; it records the failure and hands back an empty range, whose span count
  // of 0 then disagrees with the expected one too.
  const auto rangeOf = [](Values values, int digits) {
    for (const Row& row : BuiltInRows)
      if (row.kind == RowKind::StrReal10 && row.values == values && row.digits == digits) return RangeOf(row);
    ADD_FAILURE() << "no row";
    return InputRange{};
  };
  for (const auto& [values, digits, expected] :
       {std::tuple{Values::Table, 19, Str19Real10}, std::tuple{Values::Table, 7, Str7Real10},
        std::tuple{Values::Beyond, 19, Str19Beyond}, std::tuple{Values::Beyond, 7, Str7Beyond}}) {
    const InputRange range = rangeOf(values, digits);
    EXPECT_EQ(range.spanCount, expected.spanCount) << digits;
    // The loop goes by the expected count, so a filler second span is not compared. A range with
    // one span has nothing meaningful in its second place.
    for (int i = 0; i < expected.spanCount; ++i) {
      EXPECT_EQ(range.spans[i].low, expected.spans[i].low) << digits;
      EXPECT_EQ(range.spans[i].high, expected.spans[i].high) << digits;
    }
    EXPECT_EQ(range.subnormals, expected.subnormals);
    EXPECT_EQ(range.beyond, expected.beyond);
    EXPECT_EQ(range.belowTwoTo63, expected.belowTwoTo63);
  }
}

// Draws each input twice with the same arguments and wants the same bits, which is what lets a run
// be divided among workers in any way. The last three draws then show that the arguments other
// than the index matter too.
TEST(InputMix, IsDrawnByIndexAndStaysInRange) {
  for (const InputRange& range : {Str19Real10, Str7Real10, Str19Beyond, Str7Beyond, AllReal8}) {
    for (uint64_t index = 0; index < 20000; ++index) {
      const VerifyInput input = DrawInput(range, 42, 3, index);
      // The assertion is fatal, so a generator that leaves its range stops at the first bad index
      // instead of reporting thousands of them.
      ASSERT_TRUE(InRange(range, input)) << index;
      const VerifyInput again = DrawInput(range, 42, 3, index);
      // The double is compared by its bytes, because == would take -0 and +0 for the same value
      // and would call a NaN different from itself.
      ASSERT_TRUE(input.real10 == again.real10 && std::memcmp(&input.real8, &again.real8, sizeof(double)) == 0);
    }
  }
  // The three draws share range and index. The second differs from the first in the second
  // argument alone, the third in the third argument alone, so a generator that ignored either one
  // would give two equal values here.
  const VerifyInput a = DrawInput(AllReal8, 1, 0, 5), b = DrawInput(AllReal8, 2, 0, 5), c = DrawInput(AllReal8, 1, 1, 5);
  EXPECT_NE(a.real8, b.real8);
  EXPECT_NE(a.real8, c.real8);
}

// The kind of an input follows from its index modulo MixSlots, so the test sorts the draws by that
// remainder and counts those with the mark of their kind. The counts must be exact: a random value
// can pass a mark by chance, but not a whole slot of them.
TEST(InputMix, HoldsEachKindInItsSlots) {
  int subnormals = 0, whole = 0, shortDecimals = 0, halfway = 0, powers = 0;
  for (uint64_t index = 0; index < 2000; ++index) {
    const VerifyInput real8 = DrawInput(AllReal8, 9, 0, index);
    const VerifyInput real10 = DrawInput(Str7Real10, 9, 0, index);
    // Nine digits show both the eighth digit, where a halfway case has its 5, and the ninth, which
    // must then be 0.
    const std::string nine = Reference(real10.real10, 9);
    switch (index % MixSlots) {
      case 8: case 9: case 10:  // 1 to 6 digits: the seventh is a zero
        // A value of at most six digits has a zero as the seventh, just before the exponent: 0.125
        // gives 1.250000e-01, which holds "0e". A random value would pass this about one time in
        // ten.
        shortDecimals += Reference(real8.real8, 7).find("0e") != std::string::npos;
        break;
      case 11: case 12: case 13:  // seven digits, then a 5 at the eighth
        // A halfway case at seven digits looks like 1.23456750e+10: seven digits, the 5, then a 0.
        // These are the inputs on which a rounding error of the smallest size already changes the
        // seven-digit text.
        halfway += nine.find("50e") != std::string::npos;
        break;
      case 14: case 15:
        // Four digits are few enough that a value a few units of its last bit away from a power of
        // ten still reads 1.000, even when it lies just below the power.
        powers += Reference(real10.real10, 4).find("1.000e") != std::string::npos;
        break;
      case 16: case 17:
        // Every double of 2^52 or more is whole, so the floor test alone would also pass large
        // random values. The bound keeps the count to whole numbers below 2^53, the reach within
        // which a double holds each integer exactly.
        whole += std::floor(real8.real8) == real8.real8 && std::fabs(real8.real8) < 0x1p53;
        break;
      case 18: case 19:
        subnormals += std::fpclassify(real8.real8) == FP_SUBNORMAL;
        break;
    }
  }
  // The 2000 indices go through the 20 slots 100 times, so a kind with three slots must be counted
  // 300 times and a kind with two slots 200 times.
  EXPECT_EQ(shortDecimals, 300);
  EXPECT_EQ(halfway, 300);
  EXPECT_EQ(powers, 200);
  EXPECT_EQ(whole, 200);
  EXPECT_EQ(subnormals, 200);
}

// Outside the table the range is two far-apart pieces and the subnormals, so besides the kinds of
// input this test follows how close the draws come to both ends of the format.
TEST(InputMix, BeyondTheTableReachesTheSubnormalsAndTheLargestValues) {
  int lowest = 0, highest = 0, subnormals = 0, shortDecimals = 0, halfway = 0, powers = 0;
  for (uint64_t index = 0; index < 20000; ++index) {
    const Real10 value = DrawInput(Str7Beyond, 5, 11, index).real10;
    // The exponent field is 0 for a subnormal, whose exponent here then comes out as -16383, one
    // below that of the smallest normal value.
    const int field = BiasedExponent(value);
    const int exponent = field - Real10Bias;
    // The limits are those of the seven-digit table range turned round: its span is -494 to 497,
    // so the nearest exponents allowed here are -495 and 498.
    ASSERT_TRUE(field == 0 || exponent < -494 || exponent > 497) << index << ": inside the table";
    lowest = std::min(lowest, exponent);
    highest = std::max(highest, exponent);
    const std::string nine = Reference(value, 9);
    switch (index % MixSlots) {
      case 8: case 9: case 10:  // 1 to 6 digits at a power of ten of the range
        // Three zeros at the end of nine digits mean that the seventh, eighth and ninth are all 0,
        // so the value has six digits at most.
        shortDecimals += nine.find("000e") != std::string::npos;
        break;
      case 11: case 12: case 13:  // seven digits, then a 5 at the eighth (denormals aside)
        halfway += nine.find("50e") != std::string::npos;
        break;
      case 14: case 15:
        powers += Reference(value, 4).find("1.000e") != std::string::npos;
        break;
      case 18: case 19:
        subnormals += field == 0;
        break;
    }
  }
  // The format's normal exponents run from -16382 to 16383. With 20000 draws the extremes must
  // come within a few hundred of both ends; draws that crowded round the table's edges would miss
  // these limits.
  EXPECT_LT(lowest, -16000);
  EXPECT_GT(highest, 16000);
  // Here 20000 indices make 1000 rounds of the 20 slots, so two slots give 2000 and three give
  // 3000.
  EXPECT_EQ(subnormals, 2000);
  EXPECT_EQ(shortDecimals, 3000);
  // This count alone is not exact. A subnormal loses significant bits as it nears 2^-16445, and
  // one with too few of them can't hold seven digits followed by 50, so a few of the 3000 halfway
  // inputs may lack the mark.
  EXPECT_GT(halfway, 2900);
  EXPECT_EQ(powers, 2000);
}

TEST(InputMix, StrExactsRealFourRowsTakeTheWholeRange) {
  InputRange range{};
  for (const Row& row : BuiltInRows)
    if (row.kind == RowKind::StrExactReal4 && row.digits == 9) range = RangeOf(row);
  ASSERT_EQ(range.operand, ValueType::Real4);
  int lowest = 0, highest = 0, subnormals = 0, whole = 0;
  for (uint64_t index = 0; index < 20000; ++index) {
    // A REAL4 row puts its operand in the input's real4 member, so that is the member read below.
    const VerifyInput input = DrawInput(range, 5, 7, index);
    ASSERT_TRUE(InRange(range, input)) << index;
    const float value = input.real4;
    // This must come before ilogb, which gives extreme integers for zero, infinity and NaN. One
    // such value would settle the lowest or the highest exponent by itself and make the checks
    // after the loop say nothing.
    ASSERT_TRUE(std::isfinite(value) && value != 0) << index;
    const int exponent = std::ilogb(value);
    lowest = std::min(lowest, exponent);
    highest = std::max(highest, exponent);
    switch (index % MixSlots) {
      case 16: case 17:
        // A float holds every integer up to 2^24, and from 2^23 on each float is whole. The bound
        // therefore separates the whole numbers drawn on purpose from large values that are whole
        // in any case.
        whole += std::floor(value) == value && std::fabs(value) <= 0x1p24f;
        break;
      case 18: case 19:
        subnormals += std::fpclassify(value) == FP_SUBNORMAL;
        break;
    }
  }
  // Normal floats end at exponent -126, and ilogb gives a subnormal its true exponent, down to
  // -149. An exponent below -140 thus shows that even very small subnormals are drawn.
  EXPECT_LT(lowest, -140);
  // 127 is the largest exponent of a finite float. The check is for equality because the draws
  // must reach the very top of the range.
  EXPECT_EQ(highest, 127);
  EXPECT_EQ(subnormals, 2000);
  EXPECT_EQ(whole, 2000);
}

// The row of a routine, an operand kind, its values and its digits.
const Row& RowOf(RowKind kind, Values values, int digits) {
  // Hands back a reference into BuiltInRows, not a copy, so the cases below can keep it as a
  // member. Kind, values and digits together pick the row; the shortest rows are found with 0
  // digits.
  for (const Row& row : BuiltInRows)
    if (row.kind == kind && row.values == values && row.digits == digits) return row;
  ADD_FAILURE() << "no such row";
  // A reference has to refer to something, so the first row stands in. The test has already been
  // marked as failed by then, whatever is judged with this row.
  return BuiltInRows[0];
}

// Each built-in row is its routine's as the catalogue names it, on a kind of value the routine
// takes, and the routine's name selects exactly its rows.
TEST(Rows, AreTheCataloguesRoutinesNamedAsItNamesThem) {
  for (const Row& row : BuiltInRows) {
    const Routine& routine = RoutineOf(row.kind);
    const std::string shown = row.routine;
    // A row's name may add detail to the routine's, but only after a blank. Without the blank in
    // the comparison, a longer name that merely begins with the same letters would pass as a row
    // of this routine.
    EXPECT_TRUE(shown == routine.display || shown.rfind(std::string(routine.display) + " ", 0) == 0)
        << shown << " is no row of " << routine.display;
    EXPECT_TRUE(routine.Takes(OperandOf(row))) << shown << " " << row.operand;
    // Only a routine with a fixed count of its own ties the row's digits to the catalogue. The
    // rows of the other routines may stand at various counts.
    if (routine.digits == DigitsRule::Count) {
      EXPECT_EQ(row.digits, routine.count) << shown;
    }
  }
  for (const RoutineId id : {RoutineId::Str, RoutineId::StrExact, RoutineId::StrShortest, RoutineId::R8ToStr,
                             RoutineId::FloatToStr, RoutineId::Printf}) {
    const Routine& routine = floatbench::RoutineOf(id);
    int selected = 0;
    for (const Row& row : BuiltInRows) {
      // Comparing addresses asks whether both lookups lead to the same catalogue entry. Selects
      // has to agree with that for each row, so a name that selects too much fails just as one
      // that selects too little.
      EXPECT_EQ(Selects(routine.name, row), &RoutineOf(row.kind) == &routine) << routine.name << " " << row.routine;
      selected += Selects(routine.name, row);
    }
    // Without this, a routine with no row at all would pass: Selects would be false for each row,
    // and so would the comparison of addresses.
    EXPECT_GT(selected, 0) << routine.name;
  }
}

// Any --digits list's rows draw inputs of their own: no two rows of all the lists can make share a
// salt, and a row keeps its salt (its inputs) whichever list makes it, the default one too.
TEST(Rows, EachRowOfEveryDigitsListDrawsInputsOfItsOwn) {
  // The set made from all counts is the yardstick for the other lists. Its size must equal
  // BuiltInRowsMax, so the constant can't drift from the number of rows that can be made.
  const BuiltInRowSet every = MakeBuiltInRows(EveryCount, true);
  ASSERT_EQ(every.count, BuiltInRowsMax);
  std::set<uint32_t> salts;
  // Finds a row of the full set by what it says, since the same row stands at another index in
  // each set. The result is an int64_t so that -1, for a row that is missing, can't be mistaken
  // for any 32-bit salt.
  const auto saltIn = [&](const Row& row) {
    for (int r = 0; r < every.count; ++r) {
      const Row& other = every.rows[r];
      if (std::strcmp(other.routine, row.routine) == 0 && std::strcmp(other.operand, row.operand) == 0 &&
          other.values == row.values && other.digits == row.digits)
        return int64_t{other.salt};
    }
    return int64_t{-1};
  };
  // insert reports false in its second member when the set already holds the salt, so the first
  // repeat is reported with the row that repeats it.
  for (int r = 0; r < every.count; ++r)
    EXPECT_TRUE(salts.insert(every.rows[r].salt).second) << every.rows[r].routine << " " << every.rows[r].digits;
  for (const Row& row : BuiltInRows) EXPECT_EQ(saltIn(row), int64_t{row.salt}) << row.routine << " " << row.digits;
  // One count alone, two counts apart from each other, and all of them: a salt taken from a row's
  // place in its set would change between these lists and fail here.
  for (const uint32_t counts : {CountBit(1), CountBit(9) | CountBit(17), EveryCount}) {
    const BuiltInRowSet made = MakeBuiltInRows(counts, true);
    for (int r = 0; r < made.count; ++r)
      EXPECT_EQ(saltIn(made.rows[r]), int64_t{made.rows[r].salt}) << made.rows[r].routine << " " << made.rows[r].digits;
  }
}

// Judge converts the input with the row's routine and judges the text it gets. The cases set apart
// two questions: a text can be correctly rounded at its digit count and still have too few digits
// to read back to the operand.
TEST(Judge, CountsTheTextsThatReadBackToTheOperand) {
  struct Case {
    const Row& row;
    double real8;
    Real10 real10;
    uint64_t roundTrips;
  };
  // A Real10 is written as its significand and its sign and exponent field. For pi the field
  // 0x4000 is 16384, less the bias 16383 gives 2^1; for a tenth 0x3FFB gives 2^-4, and 1.6 times
  // 2^-4 is 0.1. The zero fills the member that a case's row does not read.
  const Real10 pi10{0xC90FDAA22168C235, 0x4000}, tenth10{0xCCCCCCCCCCCCCCCD, 0x3FFB}, none{};
  // Near pi two REAL10 values lie about 2.2e-19 apart, while a 19-digit text can be off by up to
  // 5e-19, so even a correctly rounded one may read back as a neighbour. The smallest denormal has
  // its neighbours a whole unit away and reads back easily.
  const Case cases[] = {
      {BuiltInRows[ControlRow], 0.1, none, 1},                                     // 1.0000000000000001e-01
      {RowOf(RowKind::FloatToStr, Values::Every, 7), 0.1, none, 1},                // 0.1
      {RowOf(RowKind::FloatToStr, Values::Every, 7), 3.141592653589793, none, 0},  // 3.141593
      {RowOf(RowKind::R8ToStr, Values::Every, 15), 0.1, none, 1},                  // 0,1: the comma read as point
      {RowOf(RowKind::R8ToStr, Values::Every, 15), 3.141592653589793, none, 0},    // 15 digits are too few
      {RowOf(RowKind::StrReal8, Values::Table, 18), 3.141592653589793, none, 1},   // 3.14159265358979312
      {RowOf(RowKind::StrReal10, Values::Table, 7), 0, tenth10, 1},                // 0.1000000, read as REAL10
      {RowOf(RowKind::StrReal10, Values::Table, 18), 0, pi10, 0},                  // 3.14159265358979324
      {RowOf(RowKind::StrReal10, Values::Beyond, 19), 0, Real10{1, 0}, 1},         // the smallest denormal
      {RowOf(RowKind::StrExactReal10, Values::Every, 19), 0, pi10, 0},             // 3.141592653589793239
      {RowOf(RowKind::StrExactReal8, Values::Every, 17), 0.1, none, 1},            // 0.10000000000000001
  };
  for (const Case& c : cases) {
    Tally tally{};
    Judge(c.row, VerifyInput{c.real10, c.real8, 0}, 0, tally);
    EXPECT_EQ(tally.texts, 1u);
    // Only the reading back is checked here, not the rounding, so that a case depends on one
    // figure of the tally.
    EXPECT_EQ(tally.roundTrips, c.roundTrips) << c.row.routine << " " << c.row.digits << " " << c.real8;
  }
  // A REAL4 is read back by strtof: 3.141593 is a float of its own, 3.14159274 is pi's.
  const float pi4 = 3.14159265f;
  // Floats near pi lie about 2.4e-7 apart. The text 3.141593 is about 2.6e-7 from the operand,
  // more than half that distance, so strtof gives another float; nine digits always suffice for a
  // float.
  for (const auto& [digits, roundTrips] : {std::pair{7, 0u}, std::pair{9, 1u}}) {
    Tally tally{};
    Judge(RowOf(RowKind::StrExactReal4, Values::Every, digits), VerifyInput{none, 0, pi4}, 0, tally);
    // Both texts are correctly rounded at their own count, so the missing round trip at seven
    // digits must not be counted as a rounding error.
    EXPECT_EQ(tally.correct, 1u) << digits;
    EXPECT_EQ(tally.roundTrips, roundTrips) << digits;
  }
}

// JudgeText takes a finished text in place of a conversion, so the test can hand in wrong texts
// that a working routine would not write. Each case breaks one rule, and the tally must name that
// rule and give the text that would have been right.
TEST(Judge, CountsAWrongShortestTextUnderTheRuleItBreaks) {
  struct Case {
    RowKind kind;
    VerifyInput input;
    const char* text;
    const char* kind_words;  // nullptr: right
    const char* reference;   // the correctly rounded text of the fewest digits that reads back
  };
  const Real10 pi10{0xC90FDAA22168C235, 0x4000}, none{};
  // The rules differ in what they compare: 0.10000000000000001 reads back to 0.1 but is longer
  // than needed, and 0.2 reads back to another value. 4e-324 reads back to the smallest double
  // with a single digit, yet 5e-324 is as short and closer to its value of about 4.94e-324.
  const Case cases[] = {
      {RowKind::StrShortestReal8, {none, 0.1, 0}, "0.1", nullptr, ""},
      {RowKind::StrShortestReal8, {none, 0.1, 0}, "0.10000000000000001", "not shortest", "1e-01"},
      {RowKind::StrShortestReal8, {none, 0.1, 0}, "0.2", "not read back", "1e-01"},
      {RowKind::StrShortestReal8, {none, 0.1, 0}, "1.#INF", "not a number", "1e-01"},
      {RowKind::StrShortestReal8, {none, 4.9406564584124654e-324, 0}, "4e-324", "not closest", "5e-324"},
      {RowKind::StrShortestReal4, {none, 0, 0.1f}, "0.1", nullptr, ""},
      {RowKind::StrShortestReal4, {none, 0, 0.1f}, "0.100000001", "not shortest", "1e-01"},
      {RowKind::StrShortestReal10, {pi10, 0, 0}, "3.1415926535897932385", nullptr, ""},
      {RowKind::StrShortestReal10, {pi10, 0, 0}, "3.14159265358979323846", "not shortest", "3.1415926535897932385e+00"},
      {RowKind::StrShortestReal10, {pi10, 0, 0}, "3.141592653589793", "not read back", "3.1415926535897932385e+00"},
  };
  for (const Case& c : cases) {
    Tally tally{};
    // The index 7 has no meaning of its own. It is there to be found again in worstIndex below,
    // where a 0 could also be a member nobody set.
    JudgeText(RowOf(c.kind, Values::Every, 0), c.input, 7, c.text, tally);
    EXPECT_EQ(tally.texts, 1u) << c.text;
    EXPECT_EQ(tally.correct, c.kind_words == nullptr ? 1u : 0u) << c.text;
    // A shortest text has no fixed number of digits and so no last unit to be off by. Wrong texts
    // of these rows therefore count as worse, whichever rule they break.
    EXPECT_EQ(tally.oneUnitOff, 0u) << c.text;
    EXPECT_EQ(tally.worse, c.kind_words == nullptr ? 0u : 1u) << c.text;
    // A text that is too long or not the closest still reads back to the operand. Only the other
    // two kinds, not read back and not a number, count against the round trip.
    const bool readsBack = c.kind_words == nullptr || std::string(c.kind_words).find("not closest") == 0 ||
                           std::string(c.kind_words).find("not shortest") == 0;
    EXPECT_EQ(tally.notReadBack, readsBack ? 0u : 1u) << c.text;
    EXPECT_EQ(tally.roundTrips, readsBack ? 1u : 0u) << c.text;
    if (c.kind_words == nullptr) {
      EXPECT_EQ(tally.worstSteps, 0u) << c.text;
      continue;
    }
    // In a row without a digit count worstSteps holds no distance in units but a mark of the rule
    // broken, which NoUnitsKind turns into the words of the table.
    EXPECT_STREQ(NoUnitsKind(tally.worstSteps), c.kind_words) << c.text;
    EXPECT_EQ(tally.worstIndex, 7u);
    EXPECT_STREQ(tally.worstText, c.text);
    EXPECT_STREQ(tally.worstReference, c.reference) << c.text;
  }
  // The rule broken worst is the row's worst case: not read back over not shortest over not closest.
  Tally tally{};
  // Three texts go into one tally: one not closest, one not shortest and one right. The worst case
  // must move on from the first to the second and stay there when the right text follows.
  const Row& row = RowOf(RowKind::StrShortestReal8, Values::Every, 0);
  JudgeText(row, {none, 4.9406564584124654e-324, 0}, 0, "4e-324", tally);
  JudgeText(row, {none, 0.1, 0}, 1, "0.10000000000000001", tally);
  JudgeText(row, {none, 0.1, 0}, 2, "0.1", tally);
  EXPECT_EQ(tally.correct, 1u);
  EXPECT_EQ(tally.worse, 2u);
  EXPECT_STREQ(NoUnitsKind(tally.worstSteps), "not shortest");
  // These are the bits of 0.1, the operand of the second text, so the input kept belongs to the
  // rule named above and not to the first wrong text met.
  EXPECT_STREQ(tally.worstInput, "0x3FB999999999999A");
}

TEST(Judge, NamesARealFourByItsEightHexDigits) {
  // A row judged against the reference of another count shows its worst case: here StrExact's
  // 7-digit text of the float below 1.5 against what a 9-digit row expects.
  Row row = RowOf(RowKind::StrExactReal4, Values::Every, 9);
  // The row is a copy, so the built-in one keeps its format. Its digits stay at 9 while the
  // routine now writes 7, which makes a wrong text out of a routine that rounds correctly.
  row.format = "%7f";
  Tally tally{};
  // The float just below 1.5 has the bits 0x3FBFFFFF and is about 1.49999988. Rounded to seven
  // digits that is 1.500000, while the nine-digit reference keeps the difference.
  Judge(row, VerifyInput{{}, 0, std::nextafter(1.5f, 0.0f)}, 0, tally);
  EXPECT_EQ(tally.correct, 0u);
  EXPECT_STREQ(tally.worstInput, "0x3FBFFFFF");
  EXPECT_STREQ(tally.worstText, "1.500000");
  EXPECT_STREQ(tally.worstReference, "1.49999988e+00");
}

// Blank lines are kept, which the tests rely on when they count lines or look for the gap between
// the table's two parts. The newline at the end of the text adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The list is taken by value so that the program and its subcommand can be put in front without
// touching the caller's copy.
ProgramResult Verify(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {FLOATBENCH_BINARY, "verify"});
  return RunProgram(arguments);
}

// --list gives each name --routine takes with the rows it selects, and converts nothing.
TEST(VerifyCommand, ListGivesEachRoutineNameWithItsRows) {
  const ProgramResult result = Verify({"--list"});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(result.errorOutput, "");
  const std::vector<std::string> lines = Lines(result.output);
  const std::string expected[] = {
      "  str-real10       Str$ REAL10 table 7, 15, 18, 19 digits",
      "  str-beyond       Str$ REAL10 beyond 7, 15, 18, 19 digits",
      "  strexact-real4   StrExact REAL4 all 1 to 19 digits",
      "  r8tostr          R8ToStr REAL8 all 15 digits",
      "  floattostr       FloatToStr REAL8 all 7 digits",
      "  printf           printf \"%.16e\" REAL8 all 17 digits",
      "  strshortest      StrShortest REAL10 all shortest",
      "                   StrShortest REAL8 all shortest",
      "                   StrShortest REAL4 all shortest",
      "  strshortest-real4 StrShortest REAL4 all shortest",
      "  strexact         StrExact REAL10 all 1 to 19 digits",
      "                   StrExact REAL4 all 1 to 19 digits",
  };
  for (const std::string& line : expected)
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << result.output;
  // Every name --routine takes opens a line, in the order its message gives them.
  std::vector<std::string> names;
  // A line that opens with a name has exactly two blanks before it; a further row of the same name
  // has a blank in the third place too and is passed over. In "  str-real10  ..." the next blank
  // is at 12, so 10 characters are taken.
  for (const std::string& line : lines)
    if (line.size() > 2 && line[2] != ' ' && line.rfind("  ", 0) == 0) names.push_back(line.substr(2, line.find(' ', 2) - 2));
  EXPECT_EQ(names, (std::vector<std::string>{"all", "str", "str-real10", "str-beyond", "str-real8", "strexact",
                                             "strexact-real10", "strexact-real8", "strexact-real4", "strshortest",
                                             "strshortest-real10", "strshortest-real8", "strshortest-real4",
                                             "r8tostr", "floattostr", "printf"}));
}

// The output is compared whole, both between two like runs and between one worker and three. It
// holds because an input follows from its index, not from the worker that draws it, so nothing
// that depends on timing or on the workers may enter the table.
TEST(VerifyCommand, SmallRunIsStableAcrossRunsAndWorkerCounts) {
  const ProgramResult first = Verify({"--count", "1000", "--seed", "7", "--workers", "1"});
  const ProgramResult second = Verify({"--count", "1000", "--seed", "7", "--workers", "1"});
  const ProgramResult three = Verify({"--count", "1000", "--seed", "7", "--workers", "3"});
  ASSERT_EQ(first.exitCode, 0) << first.errorOutput;
  EXPECT_EQ(first.errorOutput, "");  // no progress bar without a terminal
  EXPECT_EQ(second.output, first.output);
  EXPECT_EQ(three.output, first.output);
  const std::vector<std::string> lines = Lines(first.output);
  ASSERT_EQ(lines.size(), 55u) << first.output;
  EXPECT_EQ(lines[0], "floatbench verify: 1000 inputs per row, seed 7");
  EXPECT_EQ(lines[2],
            "routine          operand values digits     inputs     correctly rounded 1 unit off      worse not read back "
            "round trip fallbacks");
  // The 50 characters end after the number of inputs, so the test fixes which row stands where and
  // leaves its results open.
  EXPECT_EQ(lines[3].substr(0, 50), "Str$             REAL10  table       7       1000 ");
  EXPECT_EQ(lines[7].substr(0, 50), "Str$             REAL10  beyond      7       1000 ");
  // StrExact's default rows after Str$'s: 7, 15, 18 and 19 digits on REAL10, then on REAL8.
  EXPECT_EQ(lines[15].substr(0, 50), "StrExact         REAL10  all         7       1000 ");
  EXPECT_EQ(lines[18].substr(0, 50), "StrExact         REAL10  all        19       1000 ");
  EXPECT_EQ(lines[22].substr(0, 50), "StrExact         REAL8   all        19       1000 ");
  // StrShortest's REAL8 and REAL4 rows after them, with no digit count.
  EXPECT_EQ(lines[23].substr(0, 50), "StrShortest      REAL8   all         -       1000 ");
  EXPECT_EQ(lines[24].substr(0, 50), "StrShortest      REAL4   all         -       1000 ");
  EXPECT_EQ(lines[27],
            "printf \"%.16e\"   REAL8   all        17       1000       1000 100.0000 %          0          0             0 "
            "100.0000 %         -");
  EXPECT_EQ(lines[29], "worst case per row: input bits (as floatbench convert takes them), text, correctly rounded");
  EXPECT_EQ(lines[50], "StrShortest      REAL8   all     -  none: every text correctly rounded");
  EXPECT_EQ(lines[54], "printf \"%.16e\"   REAL8   all    17  none: every text correctly rounded");
}

// The same sources built otherwise (at -O0, with UndefinedBehaviorSanitizer's checks) give the
// same table: no input depends on an order of evaluation the language leaves open.
TEST(VerifyCommand, TableIsTheSameFromAnotherBuild) {
  const ProgramResult here = Verify({"--count", "20000"});
  // This program is the verify command by itself, so its options follow at once, without the word
  // verify that the full program needs.
  const ProgramResult other = RunProgram({FLOATBENCH_VERIFY_UNOPTIMISED, "--count", "20000"});
  ASSERT_EQ(here.exitCode, 0) << here.errorOutput;
  ASSERT_EQ(other.exitCode, 0) << other.errorOutput;
  EXPECT_EQ(other.output, here.output);
}

// Standard error on a terminal, standard output to /dev/null: what the terminal shows.
std::string ProgressOnATerminal(std::vector<std::string> arguments) {
  int terminal = -1;
  // forkpty gives the child a new terminal as all three of its standard streams and the parent the
  // other end of it. Only standard output is then moved away, so what the parent reads is what
  // went to standard error.
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    // execv wants pointers to writable text with a null pointer at the end. The strings belong to
    // this function's own copy of the arguments and live until the program is replaced.
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv failed. _exit leaves without flushing the buffers copied from the test
    // program, whose contents would otherwise be written a second time.
    _exit(127);
  }
  std::string shown;
  char chunk[4096];
  // On Linux a read from this end fails with EIO once the child has closed the terminal, rather
  // than returning 0. Ending on anything not above 0 covers both.
  for (ssize_t n; (n = read(terminal, chunk, sizeof chunk)) > 0;) shown.append(chunk, n);
  close(terminal);
  // The wait has to follow the reading. A child that fills the terminal's buffer blocks until
  // somebody reads, so waiting for it first could last for ever.
  waitpid(child, nullptr, 0);
  return shown;
}

// The line gives the share done, the row under way, the time gone (and, after a second, the
// time left), within 79 columns, and is cleared at the end.
TEST(VerifyCommand, ShowsProgressOnlyOnATerminal) {
  const std::string shown = ProgressOnATerminal(
      {FLOATBENCH_BINARY, "verify", "--count", "50000", "--routine", "r8tostr", "--routine", "printf"});
  // The first line must appear at 0 %, before any work is reported, and be filled with blanks to
  // 79 columns so that it covers whatever stood there.
  const std::string first = "verify   0 %, row 1 of 2: R8ToStr REAL8 all 15, 0:00";
  EXPECT_EQ(shown.rfind("\r" + first + std::string(79 - first.size(), ' '), 0), 0u) << shown;
  // The second row is under way from half the inputs on (the workers' progress comes in steps).
  EXPECT_TRUE(std::regex_search(shown, std::regex("\rverify  [5-9][0-9] %, row 2 of 2: printf \"%\\.16e\" REAL8 all 17, ")))
      << shown;
  EXPECT_NE(shown.find("\rverify 100 %, row 2 of 2: printf \"%.16e\" REAL8 all 17, "), std::string::npos) << shown;
  // The last 81 characters are a return, 79 blanks and another return: the blanks wipe the line
  // and the second return leaves the cursor at its start.
  EXPECT_EQ(shown.substr(shown.size() - 81), "\r" + std::string(79, ' ') + "\r");  // cleared at the end
}

TEST(VerifyCommand, OtherSeedsOtherInputs) {
  const ProgramResult seven = Verify({"--count", "1000", "--seed", "7", "--routine", "r8tostr"});
  const ProgramResult eight = Verify({"--count", "1000", "--seed", "8", "--routine", "r8tostr"});
  ASSERT_EQ(seven.exitCode, 0);
  // With one row selected, the last line is that row's worst case with its input bits, so it shows
  // directly whether another seed brought other inputs.
  EXPECT_NE(Lines(seven.output).back(), Lines(eight.output).back());
}

TEST(VerifyCommand, PrintfControlIsExactOverAFullMix) {
  const ProgramResult result = Verify({"--count", "200000", "--routine", "printf"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::vector<std::string> lines = Lines(result.output);
  ASSERT_EQ(lines.size(), 7u) << result.output;
  EXPECT_EQ(lines[3],
            "printf \"%.16e\"   REAL8   all        17     200000     200000 100.0000 %          0          0             0 "
            "100.0000 %         -");
}

// Selecting rows must not change them: a row draws the same inputs whether it runs alone or among
// all the others. The lines of the selected runs are therefore compared character by character
// with those of the full run.
TEST(VerifyCommand, RoutineSelectsRowsThatMatchTheFullRun) {
  const ProgramResult all = Verify({"--count", "1000", "--seed", "3"});
  const std::vector<std::string> full = Lines(all.output);
  ASSERT_EQ(full.size(), 55u) << all.output;
  // Each name's rows: where they stand in the full table, counts and worst cases.
  for (const auto& [name, first] : {std::pair{"str-real10", 0}, std::pair{"str-beyond", 4}, std::pair{"str-real8", 8}}) {
    const ProgramResult selected = Verify({"--count", "1000", "--seed", "3", "--routine", name});
    ASSERT_EQ(selected.exitCode, 0);
    const std::vector<std::string> part = Lines(selected.output);
    ASSERT_EQ(part.size(), 13u) << selected.output;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(part[3 + i], full[3 + first + i]) << name;
      EXPECT_EQ(part[9 + i], full[30 + first + i]) << name;
    }
  }
  // The name str takes in the three groups just compared, 12 rows in all, which gives 3 + 12 + 2 +
  // 12 lines.
  EXPECT_EQ(Lines(Verify({"--count", "1000", "--seed", "3", "--routine", "str"}).output).size(), 29u);
  // StrExact's rows of one operand: all 19, the default run's four among them.
  for (const auto& [name, first] : {std::pair{"strexact-real10", 12}, std::pair{"strexact-real8", 16}}) {
    const ProgramResult selected = Verify({"--count", "1000", "--seed", "3", "--routine", name});
    ASSERT_EQ(selected.exitCode, 0);
    const std::vector<std::string> part = Lines(selected.output);
    ASSERT_EQ(part.size(), 3u + 19 + 2 + 19) << selected.output;
    for (const auto& [i, digits] : {std::pair{0, 7}, std::pair{1, 15}, std::pair{2, 18}, std::pair{3, 19}}) {
      EXPECT_EQ(part[3 + digits - 1], full[3 + first + i]) << name << " " << digits;
      EXPECT_EQ(part[24 + digits - 1], full[30 + first + i]) << name << " " << digits;
    }
  }
  // StrShortest's rows: the REAL10 one only when named, the REAL8 and REAL4 ones by default.
  const std::vector<std::string> shortest =
      Lines(Verify({"--count", "1000", "--seed", "3", "--routine", "strshortest"}).output);
  ASSERT_EQ(shortest.size(), 3u + 3 + 2 + 3);
  EXPECT_EQ(shortest[3].rfind("StrShortest      REAL10  all         -       1000", 0), 0u) << shortest[3];
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(shortest[3 + i], full[3 + 19 + i]);
    EXPECT_EQ(shortest[8 + i], full[30 + 19 + i]);
  }
  // StrExact has 19 counts on each of three operands, which makes 57 rows. With Str$'s 12,
  // StrShortest's 3 and the three routines of a fixed count, the name all gives the 75 below.
  EXPECT_EQ(Lines(Verify({"--count", "100", "--seed", "3", "--routine", "strexact"}).output).size(),
            3u + 57 + 2 + 57);
  EXPECT_EQ(Lines(Verify({"--count", "100", "--seed", "3", "--routine", "all"}).output).size(),
            3u + 75 + 2 + 75);
}

// The figures of a run as the table shows them, row by row: the words and numbers of each row
// line, the routine's name (which holds blanks) as one.
std::vector<std::vector<std::string>> TableRows(const std::string& table) {
  std::vector<std::vector<std::string>> rows;
  const std::vector<std::string> lines = Lines(table);
  // The rows start after the three lines at the top and end at the blank line before the worst
  // cases, so neither the header nor the second part is taken for a row.
  for (std::size_t k = 3; k < lines.size() && !lines[k].empty(); ++k) {
    // The name has the first 16 characters and a blank after it. It is cut off by position, since
    // printf "%.16e" would fall into two words if the whole line were split at blanks.
    std::istringstream fields(lines[k].substr(17));
    std::vector<std::string> row = {lines[k].substr(0, 16)};
    row[0].erase(row[0].find_last_not_of(' ') + 1);
    for (std::string field; fields >> field;)
      if (field != "%") row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

// The JSON file carries the run's context as compare's does: the schema's version, when, with
// what build, on what machine, with which options.
// The line of a table's section (0: the counts, 1: the worst cases) that begins with `start`, or
// empty.
std::string SectionLine(const std::vector<std::string>& lines, int section, const std::string& start) {
  int at = 0;
  for (std::size_t k = 3; k < lines.size(); ++k) {
    if (lines[k].empty()) ++at;
    else if (at == section && lines[k].rfind(start, 0) == 0) return lines[k];
  }
  return "";
}

// --digits makes Str$'s and StrExact's rows at its counts, in increasing order, each drawing the
// inputs it draws in any other run; the routines of a count of their own keep their rows.
TEST(VerifyCommand, DigitsListMakesTheRowsThatTakeACount) {
  const std::vector<std::string> run = {"--count", "1000", "--seed", "3"};
  // Puts the common count and seed before the options of each run. Without the same seed and count
  // in all of them, the lines could not be compared between runs.
  const auto verify = [&](std::vector<std::string> more) {
    more.insert(more.begin(), run.begin(), run.end());
    const ProgramResult result = Verify(more);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_EQ(result.errorOutput, "");
    return Lines(result.output);
  };
  // The counts are given in falling order on purpose, while the rows expected below stand in
  // rising order.
  const std::vector<std::string> listed = verify({"--digits", "19,9"});
  const std::string rows[] = {
      "Str$             REAL10  table       9 ", "Str$             REAL10  table      19 ",
      "Str$             REAL10  beyond      9 ", "Str$             REAL10  beyond     19 ",
      "Str$             REAL8   table       9 ", "Str$             REAL8   table      19 ",
      "StrExact         REAL10  all         9 ", "StrExact         REAL10  all        19 ",
      "StrExact         REAL8   all         9 ", "StrExact         REAL8   all        19 ",
      "StrShortest      REAL8   all         - ", "StrShortest      REAL4   all         - ",
      "R8ToStr          REAL8   all        15 ", "FloatToStr       REAL8   all         7 ",
      "printf \"%.16e\"   REAL8   all        17 ",
  };
  // A worst case's line begins with the row's routine, operand and values, its count narrower.
  const auto worstStart = [](const std::string& row) { return row.substr(0, 31) + row.substr(35, 3) + "  "; };
  const std::size_t n = std::size(rows);
  // The 15 rows expected make 3 + 15 + 2 + 15 lines.
  ASSERT_EQ(listed.size(), 3 + n + 2 + n) << testing::PrintToString(listed);
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(listed[3 + i].substr(0, rows[i].size()), rows[i]);
    EXPECT_EQ(listed[3 + n + 2 + i].substr(0, 36), worstStart(rows[i])) << i;
  }
  // A row at a default count is the default run's row; one at another count, StrExact's row of
  // that count when --routine names it.
  const std::vector<std::string> all = verify({});
  const std::vector<std::string> exact = verify({"--routine", "strexact-real10", "--routine", "strexact-real8"});
  for (int section = 0; section < 2; ++section) {
    // These are the rows at 19 digits, a count the default run has too, and the three routines
    // with a count of their own. The two rows picked further down are StrExact's at 9 digits,
    // which only a run that names StrExact holds.
    for (const std::size_t i : {1, 3, 5, 7, 9, 12, 13, 14}) {
      const std::string start = section == 0 ? rows[i] : worstStart(rows[i]);
      // SectionLine gives an empty string for a line it can't find. Two missing lines would
      // compare as equal, so the line has to be shown to exist first.
      ASSERT_NE(SectionLine(all, section, start), "") << start;
      EXPECT_EQ(SectionLine(listed, section, start), SectionLine(all, section, start));
    }
    for (const std::size_t i : {6, 8}) {
      const std::string start = section == 0 ? rows[i] : worstStart(rows[i]);
      ASSERT_NE(SectionLine(exact, section, start), "") << start;
      EXPECT_EQ(SectionLine(listed, section, start), SectionLine(exact, section, start));
    }
  }
  // With --digits, StrExact's rows that --routine names stand at its counts alone.
  const std::vector<std::string> named = verify({"--digits", "9", "--routine", "strexact"});
  // One count on three operands makes three rows. REAL4 is among them because the routine is
  // named; without a name the same option leaves it out, as the list of rows above shows.
  ASSERT_EQ(named.size(), 3u + 3 + 2 + 3) << testing::PrintToString(named);
  EXPECT_EQ(named[3].substr(0, 39), "StrExact         REAL10  all         9 ");
  EXPECT_EQ(named[4].substr(0, 39), "StrExact         REAL8   all         9 ");
  EXPECT_EQ(named[5].substr(0, 39), "StrExact         REAL4   all         9 ");
}

// --list shows the rows a --digits list makes.
TEST(VerifyCommand, ListShowsTheRowsOfTheDigitsList) {
  // The counts come unsorted and partly next to each other: they must be shown in rising order,
  // with the neighbours 1, 2 and 3 drawn together as a range and 17 by itself.
  const ProgramResult result = Verify({"--list", "--digits", "17,1,2,3"});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::vector<std::string> lines = Lines(result.output);
  for (const char* line :
       {"  str-real10       Str$ REAL10 table 1 to 3, 17 digits", "  str-real8        Str$ REAL8 table 1 to 3, 17 digits",
        "  strexact-real4   StrExact REAL4 all 1 to 3, 17 digits", "  r8tostr          R8ToStr REAL8 all 15 digits",
        "  printf           printf \"%.16e\" REAL8 all 17 digits"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << result.output;
}

TEST(VerifyCommand, JsonCarriesTheSchemaVersionAndTheRunContext) {
  const TempFolder folder;
  const ProgramResult result = Verify({"--count", "100", "--seed", "7", "--routine", "printf", "--routine",
                                       "r8tostr", "--workers", "2", "--json", folder / "v.json"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  readers::Json json;
  const std::string text = readers::ReadFile(folder / "v.json");
  ASSERT_TRUE(readers::JsonReader(text).Read(&json)) << text;
  // Compares the raw text and not the parsed value, because the parser would not show that the
  // schema's version comes first and the context right after it.
  EXPECT_EQ(text.rfind("{\n  \"schemaVersion\": 1,\n  \"context\": {\n", 0), 0u) << text;
  const readers::Json& context = json["context"];
  // regex_match has to cover the whole text, so the date must be in this form to the second, end
  // in Z for UTC and carry nothing further.
  EXPECT_TRUE(std::regex_match(context["date"].text, std::regex(R"(20\d\d-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
      << context["date"].text;
  EXPECT_EQ(context["version"].text, FLOATBENCH_VERSION);
  EXPECT_FALSE(context["commit"].text.empty());
  EXPECT_EQ(context["compiler"].text.rfind(FLOATBENCH_COMPILER, 0), 0u) << context["compiler"].text;
  EXPECT_EQ(context["buildType"].text, FLOATBENCH_BUILD_TYPE);
  EXPECT_NE(context["flags"].text.find("-Wall"), std::string::npos) << context["flags"].text;
  EXPECT_NE(context["cpu"].text, "");
  EXPECT_EQ(context["kernel"].text.rfind("Linux ", 0), 0u) << context["kernel"].text;
  // The counter's rate depends on the machine, so the limits only catch a value that is zero or in
  // the wrong unit.
  EXPECT_GT(context["tscGigahertz"].number, 0.1);
  EXPECT_LT(context["tscGigahertz"].number, 10.0);
  const readers::Json& options = context["options"];
  EXPECT_EQ(options["count"].number, 100);
  EXPECT_EQ(options["seed"].number, 7);
  // The names are kept as they were given and in that order, printf first, although R8ToStr's row
  // comes before printf's in the table.
  ASSERT_EQ(options["routines"].items.size(), 2u);
  EXPECT_EQ(options["routines"].items[0].text, "printf");
  EXPECT_EQ(options["routines"].items[1].text, "r8tostr");
  EXPECT_EQ(options["workers"].number, 2);
  EXPECT_TRUE(options["plugins"].items.empty());
  EXPECT_EQ(options["json"].text, folder / "v.json");
  // An option for a file that was not given is null in the JSON, while the plugins, a list, are
  // empty.
  EXPECT_EQ(options["csv"].kind, readers::Json::Null);
  EXPECT_EQ(options["svg"].kind, readers::Json::Null);
}

// The printed table is the measure for the three files: each figure in the JSON, the CSV and the
// chart is compared with the row of the same place in the table, so the four forms can't come
// apart.
TEST(VerifyCommand, JsonCsvAndSvgHoldTheTablesFigures) {
  const TempFolder folder;
  const ProgramResult result = Verify({"--count", "1000", "--seed", "7", "--json", folder / "v.json", "--csv",
                                       folder / "v.csv", "--svg", folder / "v.svg"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::vector<std::vector<std::string>> table = TableRows(result.output);
  ASSERT_EQ(table.size(), 25u);
  const std::vector<std::string> lines = Lines(result.output);
  // The worst cases begin after 3 lines, 25 rows and 2 more lines, so entry r here belongs to row
  // r of the table.
  const std::vector<std::string> worst(lines.begin() + 30, lines.end());

  readers::Json json;
  const std::string jsonText = readers::ReadFile(folder / "v.json");
  ASSERT_TRUE(readers::JsonReader(jsonText).Read(&json)) << jsonText;
  EXPECT_EQ(json["count"].number, 1000);
  EXPECT_EQ(json["seed"].number, 7);
  const std::vector<readers::Json>& rows = json["rows"].items;
  ASSERT_EQ(rows.size(), table.size());

  std::vector<std::vector<std::string>> csv;
  ASSERT_TRUE(readers::ReadCsv(readers::ReadFile(folder / "v.csv"), &csv));
  ASSERT_EQ(csv.size(), table.size() + 1);
  EXPECT_EQ(csv[0], (std::vector<std::string>{"routine", "operand", "values", "digits", "seed", "inputs",
                                              "correctly_rounded", "share", "one_unit_off", "worse", "not_read_back",
                                              "round_trips", "round_trip_share", "fallbacks", "worst_steps",
                                              "worst_input", "worst_text", "worst_reference"}));
  for (std::size_t r = 0; r < table.size(); ++r) {
    // routine operand values digits inputs exact share oneUnitOff worse notReadBack roundTripShare
    // fallbacks
    const std::vector<std::string>& t = table[r];
    ASSERT_EQ(t.size(), 12u) << r;
    const readers::Json& row = rows[r];
    EXPECT_EQ(row["routine"].text, t[0]);
    EXPECT_EQ(row["operand"].text, t[1]);
    EXPECT_EQ(row["values"].text, t[2]);
    // StrShortest's rows have no digit count: "-" in the table, 0 in the files.
    const std::string digits = t[0] == "StrShortest" ? "0" : t[3];
    // The dash must stand in the rows of StrShortest and nowhere else; the comparison of the two
    // conditions checks both directions.
    EXPECT_EQ(t[3] == "-", t[0] == "StrShortest") << r;
    EXPECT_EQ(row["digits"].number, std::stod(digits)) << r;
    for (const auto& [key, column] : {std::pair{"inputs", 4}, std::pair{"correctlyRounded", 5},
                                      std::pair{"share", 6}, std::pair{"oneUnitOff", 7}, std::pair{"worse", 8},
                                      std::pair{"notReadBack", 9}, std::pair{"roundTripShare", 10}})
      EXPECT_EQ(row[key].number, std::stod(t[column])) << key << " of row " << r;
    // With 1000 inputs one round trip is a tenth of a percent, so the share times 10 is the count:
    // 99.7 % stands for 997. The rounding removes the small error of the decimal fraction.
    EXPECT_EQ(row["roundTrips"].number, std::round(row["roundTripShare"].number * 10)) << r;  // of 1000
    // Only StrExact's rows count a fallback: "-", null and an empty field for the others.
    if (t[0] == "StrExact") EXPECT_EQ(row["fallbacks"].number, std::stod(t[11])) << r;
    else EXPECT_TRUE(t[11] == "-" && row["fallbacks"].kind == readers::Json::Null) << r;

    const std::vector<std::string>& c = csv[r + 1];
    ASSERT_EQ(c.size(), 18u);
    EXPECT_EQ((std::vector<std::string>(c.begin(), c.begin() + 4)),
              (std::vector<std::string>{t[0], t[1], t[2], digits}));
    EXPECT_EQ(c[4], "7");
    // The CSV has the seed in its fifth column, which the table lacks, so from there on its
    // columns lie one further right: 5 to 10 here are 4 to 9 of the table. Comparing text also
    // checks that the figures are written with the same decimals.
    EXPECT_EQ((std::vector<std::string>(c.begin() + 5, c.begin() + 11)),
              (std::vector<std::string>(t.begin() + 4, t.begin() + 10)));
    EXPECT_EQ(std::stod(c[11]), row["roundTrips"].number);
    EXPECT_EQ(c[12], t[10]);
    EXPECT_EQ(c[13], t[11] == "-" ? "" : t[11]);
    if (row["worst"].kind == readers::Json::Null) {
      // The first 36 characters of a worst-case line name the row, so what follows must be the
      // remark and nothing else.
      EXPECT_EQ(worst[r].substr(36), "none: every text correctly rounded");
      // The four last columns hold the worst case. A row without one leaves them empty instead of
      // dropping them, so each line of the file has 18 fields.
      EXPECT_EQ((std::vector<std::string>(c.begin() + 14, c.end())), std::vector<std::string>(4, ""));
    } else {
      const readers::Json& w = row["worst"];
      EXPECT_EQ(std::stod(c[14]), w["steps"].number);
      EXPECT_EQ(c[15], w["input"].text);
      EXPECT_EQ(c[16], w["text"].text);
      EXPECT_EQ(c[17], w["reference"].text);
      EXPECT_NE(worst[r].find("  " + w["input"].text + "  \"" + w["text"].text + "\"  " + w["reference"].text),
                std::string::npos)
          << worst[r];
    }
  }

  // The chart: well-formed, with a line per row (its name) under the heading of its digits,
  // two bars' worth of titles naming the row, and the figures as the table shows them.
  std::vector<readers::XmlElement> elements;
  const std::string svg = readers::ReadFile(folder / "v.svg");
  ASSERT_TRUE(readers::XmlReader(svg).Read(&elements)) << svg;
  ASSERT_FALSE(elements.empty());
  EXPECT_EQ(elements[0].name, "svg");
  // Each row's line: its name, then the share, under the latest "N digits" heading.
  std::set<std::string> shown;
  // The chart has no element that holds a group together. A heading counts for the lines after it,
  // so the latest one is carried along in document order.
  std::string heading;
  for (std::size_t k = 0; k + 1 < elements.size(); ++k) {
    if (elements[k].name != "text") continue;
    if (elements[k].attributes["font-weight"] == "bold" &&
        (elements[k].text.find(" digits") != std::string::npos || elements[k].text == "shortest"))
      heading = elements[k].text;
    else if (elements[k].attributes["text-anchor"] == "end")
      for (std::size_t next = k + 1; next < elements.size(); ++next)
        if (elements[next].name == "text") {
          // Joins heading, row name and share into one string, such as "17 digits: printf "%.16e"
          // REAL8 all: 100.0000 %". A row drawn under the wrong heading or with another row's
          // share then matches nothing in the table.
          shown.insert(heading + ": " + elements[k].text + ": " + elements[next].text);
          break;
        }
  }
  for (const std::vector<std::string>& t : table)
    EXPECT_EQ(shown.count((t[3] == "-" ? "shortest" : t[3] + " digits") + ": " + t[0] + " " + t[1] + " " + t[2] +
                          ": " + t[6] + " %"),
              1u)
        << t[0] << " " << t[2] << " " << t[3];
  // The loop above finds each table row in the chart; equal sizes add that the chart shows no row
  // the table lacks.
  EXPECT_EQ(shown.size(), table.size());
  int worstTitles = 0;
  for (const readers::XmlElement& element : elements)
    worstTitles += element.name == "title" && element.text.find(": worst ") != std::string::npos;
  int rowsWithAWorst = 0;
  for (const readers::Json& row : rows) rowsWithAWorst += row["worst"].kind != readers::Json::Null;
  // A title speaks of a worst case only where there is one, so the titles must be as many as the
  // rows whose worst entry in the JSON is not null.
  EXPECT_EQ(worstTitles, rowsWithAWorst);
}

TEST(VerifyCommand, ResultsToStandardOutputSendTheTableToStandardError) {
  const ProgramResult table = Verify({"--count", "1000", "--seed", "7", "--routine", "printf"});
  const ProgramResult json = Verify({"--count", "1000", "--seed", "7", "--routine", "printf", "--json", "-"});
  ASSERT_EQ(json.exitCode, 0) << json.errorOutput;
  // The table is the same text as in a plain run and has merely moved to the other stream, which
  // leaves standard output to the JSON alone.
  EXPECT_EQ(json.errorOutput, table.output);
  readers::Json parsed;
  EXPECT_TRUE(readers::JsonReader(json.output).Read(&parsed)) << json.output;
  // Another name of standard output (a pipe here) is standard output too.
  const ProgramResult device =
      Verify({"--count", "1000", "--seed", "7", "--routine", "printf", "--json", "/dev/stdout"});
  ASSERT_EQ(device.exitCode, 0) << device.errorOutput;
  EXPECT_EQ(device.errorOutput, table.output);
  // The same figures; the context differs in its date, its counter and the name given.
  const auto figures = [](const std::string& text) { return text.substr(text.find("\n  \"count\": ")); };
  // The comparison starts at the count indented by two blanks, which comes after the context. The
  // count among the options lies deeper and does not match, so the parts that may differ are left
  // out.
  EXPECT_EQ(figures(device.output), figures(json.output));
  EXPECT_NE(device.output.find("\"json\": \"/dev/stdout\""), std::string::npos) << device.output;
  const ProgramResult csv = Verify({"--count", "1000", "--routine", "printf", "--csv", "-"});
  EXPECT_EQ(csv.exitCode, 0);
  EXPECT_EQ(csv.output.rfind("routine,operand,values,", 0), 0u) << csv.output;
  EXPECT_EQ(Lines(csv.errorOutput).size(), 7u) << csv.errorOutput;
}

TEST(VerifyCommand, TwoOptionsThatNameOneFileAreAUsageError) {
  const TempFolder folder;
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // The names need not be spelled alike to clash: the second case reaches one file through "/./",
  // and the last one gives standard output once by its device and once as a dash.
  const Case cases[] = {
      {{"--json", folder / "a", "--csv", folder / "a"}, "--json and --csv name the same file '" + folder / "a" + "'"},
      {{"--json", folder / "a", "--svg", folder.path() + "/./a"}, "--json and --svg name the same file '"},
      {{"--csv", "-", "--svg", "-"}, "--csv and --svg name the same file '-'"},
      {{"--csv", "/dev/stdout", "--svg", "-"}, "--csv and --svg name the same file '-'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), {"--count", "10"});
    const ProgramResult result = Verify(arguments);
    EXPECT_EQ(result.exitCode, 2) << c.message;
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errorOutput.rfind("floatbench verify: " + c.message, 0), 0u) << result.errorOutput;
  }
  // None of the cases may leave a file behind, so the clash has to be found before any result file
  // is created.
  EXPECT_EQ(folder.Files(), std::vector<std::string>{});
  // The counter-check: two different names in the same folder are accepted.
  EXPECT_EQ(Verify({"--count", "10", "--json", folder / "a", "--csv", folder / "b"}).exitCode, 0);
}

TEST(VerifyCommand, WithStandardOutputClosedAResultFileHoldsOnlyItsOwnText) {
  // A file opened then would take descriptor 1, and the table would go into it.
  const TempFolder folder;
  const ProgramResult result = RunProgramWithBrokenOutput(
      {FLOATBENCH_BINARY, "verify", "--count", "100", "--routine", "printf", "--json", folder / "v.json"},
      BrokenOutput::Closed);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.errorOutput, "floatbench verify: cannot write to standard output: Bad file descriptor\n");
  readers::Json json;
  const std::string text = readers::ReadFile(folder / "v.json");
  // The file must hold one complete JSON value. Any line of the table written into it would make
  // it unreadable as JSON.
  EXPECT_TRUE(readers::JsonReader(text).Read(&json)) << text;
}

TEST(VerifyCommand, BeyondRowsShowStrsTextsOutsideItsTable) {
  // Their worst cases lie outside the table's reach: far below 10^-143 or above 10^155.
  const ProgramResult result = Verify({"--count", "20000", "--routine", "str-beyond", "--json", "-"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  readers::Json json;
  ASSERT_TRUE(readers::JsonReader(result.output).Read(&json));
  ASSERT_EQ(json["rows"].items.size(), 4u);
  for (const readers::Json& row : json["rows"].items) {
    EXPECT_EQ(row["values"].text, "beyond");
    ASSERT_NE(row["worst"].kind, readers::Json::Null);
    const std::string input = row["worst"]["input"].text;
    // A REAL10 is named by 0x and 20 hex digits, 22 characters: four digits for sign and exponent,
    // then sixteen for the significand.
    ASSERT_EQ(input.size(), 22u) << input;
    // Takes the four digits after 0x and masks off the top bit, which is the sign. What is left is
    // the exponent field with its bias of 16383.
    const int field = std::stoi(input.substr(2, 4), nullptr, 16) & 0x7FFF;
    EXPECT_TRUE(field == 0 || field - 16383 < -494 || field - 16383 > 497) << input;
  }
}

TEST(VerifyCommand, StrExactRowsAreCorrectlyRoundedOnEveryOperand) {
  const ProgramResult result = Verify({"--count", "4000", "--routine", "strexact", "--json", "-"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  readers::Json json;
  ASSERT_TRUE(readers::JsonReader(result.output).Read(&json));
  // Three operands with 19 counts each.
  ASSERT_EQ(json["rows"].items.size(), 57u);
  for (const readers::Json& row : json["rows"].items) {
    const std::string name = row["operand"].text + " " + std::to_string(int(row["digits"].number));
    EXPECT_EQ(row["routine"].text, "StrExact");
    EXPECT_EQ(row["correctlyRounded"].number, 4000) << name;
    EXPECT_EQ(row["worst"].kind, readers::Json::Null) << name;
    // The fallbacks must be a number even where none happened. Null is kept for routines that have
    // no fallback to count.
    EXPECT_EQ(row["fallbacks"].kind, readers::Json::Number) << name;
  }
}

TEST(VerifyCommand, StrShortestRowsAreRightOnEveryOperand) {
  const ProgramResult result = Verify({"--count", "4000", "--routine", "strshortest", "--json", "-"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  readers::Json json;
  ASSERT_TRUE(readers::JsonReader(result.output).Read(&json));
  ASSERT_EQ(json["rows"].items.size(), 3u);
  // The rows come in this order, widest operand first, and the loop pairs them with the names by
  // position.
  const char* operands[] = {"REAL10", "REAL8", "REAL4"};
  for (int r = 0; r < 3; ++r) {
    const readers::Json& row = json["rows"].items[r];
    EXPECT_EQ(row["routine"].text, "StrShortest");
    EXPECT_EQ(row["operand"].text, operands[r]);
    EXPECT_EQ(row["values"].text, "all");
    EXPECT_EQ(row["digits"].number, 0);
    EXPECT_EQ(row["correctlyRounded"].number, 4000) << operands[r];
    EXPECT_EQ(row["roundTrips"].number, 4000) << operands[r];
    EXPECT_EQ(row["worst"].kind, readers::Json::Null) << operands[r];
  }
}

// Each case must end with status 2, print nothing on standard output and name the option at fault.
// Status 2 is for a wrong command line; a failure of a run that was asked for correctly gives 1,
// as the tests below show.
TEST(VerifyCommand, BadOptionsAreUsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // Several cases stand just past a limit: 18446744073709551616 is 2^64, one above the largest
  // seed, and 20 is one above the largest digit count. Others show that an option's name is not
  // taken as the value of the option before it, while -5 is taken as a value and then refused.
  const Case cases[] = {
      {{"--count", "0"}, "--count takes a whole number from 1 to 1000000000, not '0'"},
      {{"--count", "abc"}, "not 'abc'"},
      {{"--count", "-5"}, "not '-5'"},
      {{"--count", "1000000001"}, "not '1000000001'"},
      {{"--count"}, "missing value after '--count'"},
      {{"--seed", "-1"}, "--seed takes a whole number from 0 to 18446744073709551615, not '-1'"},
      {{"--seed", "18446744073709551616"}, "not '18446744073709551616'"},
      {{"--routine", "frob"},
       "--routine takes all, str, str-real10, str-beyond, str-real8, strexact, strexact-real10, strexact-real8, "
       "strexact-real4, strshortest, strshortest-real10, strshortest-real8, strshortest-real4, r8tostr, "
       "floattostr, printf, plugin or plugin:CONVERTER, not 'frob'"},
      {{"--workers", "0"}, "--workers takes a whole number from 1 to 1024, not '0'"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--json"}, "missing value after '--json'"},
      {{"--json", "--count", "5"}, "missing value after '--json'"},
      {{"--count", "--workers", "2"}, "missing value after '--count'"},
      {{"--routine", ""}, "missing value after '--routine'"},
      {{"--list", "--count", "3"}, "--list takes no other option but --digits and --plugin: it converts nothing"},
      {{"--list", "--json", "-"}, "--list takes no other option but --digits and --plugin: it converts nothing"},
      {{"--digits", "20"},
       "--digits takes counts from 1 to 19 separated by commas (such as 7,15,18,19), not '20'\nusage: "},
      {{"--digits", "7,x"}, "--digits takes counts from 1 to 19 separated by commas (such as 7,15,18,19), not 'x'"},
      {{"--digits", "7,,15"},
       "--digits has an empty count in '7,,15': write counts from 1 to 19 separated by commas, such as 7,15,18,19\n"},
      {{"--digits", "15,7,15"}, "--digits names the count '15' twice: give each count once\n"},
      {{"--digits"}, "missing value after '--digits'"},
      {{"--list", "--digits", "0"}, "not '0'"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Verify(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << c.message;
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errorOutput.rfind("floatbench verify: ", 0), 0u) << result.errorOutput;
    EXPECT_NE(result.errorOutput.find(c.message), std::string::npos) << result.errorOutput;
  }
}

TEST(VerifyCommand, UnwritableJsonIsAFailureBeforeTheRun) {
  const ProgramResult result = Verify({"--count", "1000", "--json", "/nonexistent-dir/verify.json"});
  EXPECT_EQ(result.exitCode, 1);
  // The empty output shows that the file was tried first: had the rows been judged before that,
  // their table would have been printed.
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errorOutput,
            "floatbench verify: cannot write '/nonexistent-dir/verify.json': No such file or directory\n");
}

TEST(VerifyCommand, AJsonFileThatCannotBeWrittenWholeLeavesTheOldOne) {
  // A file size limit makes the JSON file's writes fail (EFBIG, with SIGXFSZ ignored, as the
  // child inherits both) after its first 1024 bytes; the table goes to a pipe and is whole.
  const TempFolder folder;
  const std::string path = folder / "verify.json";
  const std::string old = "{\"from\": \"an earlier run\"}\n";
  std::ofstream(path) << old;
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // Only the soft limit is lowered. The hard limit keeps its old value, since a process without
  // privileges could not raise it again and the limit would stay for the tests that follow.
  const rlimit limit{1024, saved.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limit);
  // The default action of SIGXFSZ ends the process. Ignored, it lets the write fail with an error
  // that the command can report, and the old handler is put back as soon as the run is over.
  const sighandler_t handler = signal(SIGXFSZ, SIG_IGN);
  const ProgramResult result = Verify({"--count", "1000", "--seed", "7", "--json", path});
  signal(SIGXFSZ, handler);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(result.exitCode, 1);
  // The failed file must not cost the user the table: all 55 lines are there although the command
  // ends with status 1.
  EXPECT_EQ(Lines(result.output).size(), 55u) << result.output;
  EXPECT_EQ(result.errorOutput, "floatbench verify: cannot write '" + path + "': File too large\n");
  std::ifstream file(path);
  std::stringstream kept;
  kept << file.rdbuf();
  EXPECT_EQ(kept.str(), old);
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"verify.json"});  // no temporary file beside it
}

// A run of verify in a process group of its own, so that its workers can be found and their
// end seen: standard output and standard error to files of the folder, standard input from
// /dev/null, at most `descriptors` open files.
class GroupRun {
 public:
  // Starts the command at once and returns while it runs. The caller follows it with WaitExit and
  // GroupGone; whatever still runs is killed when the object goes.
  GroupRun(const TempFolder& folder, std::vector<std::string> arguments, rlim_t descriptors = 1024)
      : folder_(folder) {
    arguments.insert(arguments.begin(), {FLOATBENCH_BINARY, "verify"});
    pid_ = fork();
    if (pid_ == 0) {
      // The child becomes the leader of a new group whose number is its own process id. The
      // workers it starts later belong to the same group, so a negative process id reaches them
      // all.
      setpgid(0, 0);
      const rlimit limit{descriptors, descriptors};
      setrlimit(RLIMIT_NOFILE, &limit);
      dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
      dup2(open((folder / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
      dup2(open((folder / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
      // Closes what the test program left open as well as the descriptors just duplicated. The
      // command then starts with only its three standard streams, so a limit of 40 always leaves
      // it the same number for pipes.
      for (int fd = 3; fd < 64; ++fd) close(fd);
      std::vector<char*> argv;
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    // Whichever of the two calls comes first makes the group. If the child has already replaced
    // its program, this one fails, which does no harm because the child made its own call before
    // that.
    setpgid(pid_, pid_);  // also here, so that the group exists once the constructor returns
  }
  ~GroupRun() {
    // Reaches the whole group, so a test that stops at a failed assertion leaves no worker running
    // with millions of inputs to go.
    kill(-pid_, SIGKILL);
    if (!ended_) waitpid(pid_, nullptr, 0);
  }

  pid_t pid() const { return pid_; }

  // The exit status once the command ends within the seconds, or -1.
  int WaitExit(double seconds) {
    // One tick is a hundredth of a second, so the seconds times 100 is the number of tries. The
    // result is -1 both when the time runs out and when a signal ended the command.
    for (int tick = 0; tick < seconds * 100; ++tick) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // The process has now been collected and must not be waited for again, which the
        // destructor learns from this flag.
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(10000);
    }
    return -1;
  }

  // Whether every process of the group, the workers included, is gone within the seconds.
  bool GroupGone(double seconds) const {
    for (int tick = 0; tick < seconds * 100; ++tick) {
      // Signal 0 delivers nothing and only asks whether the group has a member. An ended process
      // that nobody has collected still counts as one, so WaitExit has to collect the command
      // before this can become true.
      if (kill(-pid_, 0) != 0 && errno == ESRCH) return true;
      usleep(10000);
    }
    return false;
  }

  // The command's children (its workers) as the kernel lists them.
  std::vector<pid_t> Children() const {
    // The kernel gives the children of the main thread as numbers separated by blanks. If the file
    // can't be opened the list is empty, which callers take to mean that no worker is there yet.
    std::ifstream list("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/children");
    std::vector<pid_t> children;
    for (pid_t child; list >> child;) children.push_back(child);
    return children;
  }

  std::string Output(const char* name) const {
    std::ifstream file(folder_ / name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  // Held by reference, so the folder must outlive the run. The tests declare the folder first, and
  // it is therefore destroyed last.
  const TempFolder& folder_;
  pid_t pid_;
  bool ended_ = false;
};

TEST(VerifyCommand, APipeThatCannotBeMadeIsNamedAndNoWorkerIsLeft) {
  // 40 descriptors hold the pipes of about 17 workers (two each); the ones started would each judge ten
  // million inputs, were they left running.
  const TempFolder folder;
  GroupRun run(folder, {"--count", "1000000000", "--workers", "100"}, 40);
  // This wait also collects the command, without which the check of the group on the next line
  // could not succeed.
  EXPECT_EQ(run.WaitExit(10), 1);
  EXPECT_TRUE(run.GroupGone(2)) << "a worker outlived the command";
  EXPECT_EQ(run.Output("out"), "");
  const std::string message = run.Output("err");
  // Which worker's pipe fails first depends on the descriptors the command has open for other
  // purposes, so the pattern accepts any number there but insists on the total and on the system's
  // reason.
  EXPECT_TRUE(std::regex_match(message, std::regex("floatbench verify: cannot make the pipe for worker [0-9]+ "
                                                   "of 100: Too many open files\n")))
      << message;
}

TEST(VerifyCommand, AWorkerThatDiesEndsTheRunAtOnce) {
  // Each of the two workers has five hundred million inputs to judge: the run must end on the
  // death of one, not when the other is done.
  const TempFolder folder;
  GroupRun run(folder, {"--count", "1000000000", "--workers", "2", "--routine", "printf"});
  std::vector<pid_t> workers;
  // Looks for the workers every hundredth of a second for up to five seconds, since the command
  // may not have started them when the constructor returns.
  for (int tick = 0; tick < 500 && workers.size() < 2; ++tick, usleep(10000)) workers = run.Children();
  ASSERT_EQ(workers.size(), 2u);
  // The message expected below speaks of worker 2, so the second child in the kernel's list is
  // taken to be the second worker started.
  kill(workers[1], SIGKILL);
  EXPECT_EQ(run.WaitExit(10), 1);
  EXPECT_TRUE(run.GroupGone(2)) << "the other worker outlived the command";
  // With a worker lost the counts would be incomplete, so no part of a table may be printed.
  EXPECT_EQ(run.Output("out"), "");
  EXPECT_EQ(run.Output("err"), "floatbench verify: worker 2 of 2 died of signal 9 (Killed)\n");
}

// A stack limit too tight for the exact references: the run does not start, and says why and
// what to do, rather than lose a worker to SIGSEGV.
TEST(VerifyCommand, AStackLimitTooTightIsNamedBeforeTheRun) {
  const ProgramResult result =
      RunProgram({"/bin/sh", "-c", std::string("ulimit -s 64 && exec '") + FLOATBENCH_BINARY + "' verify --count 1000"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "");
  // The shell counts the limit in KB, hence the 64, and exec keeps both the limit and the exit
  // status for the command itself.
  EXPECT_EQ(result.errorOutput, "floatbench verify: the stack limit (ulimit -s) is 64 KB, below the 1024 KB the "
                                "workers' exact references may need: raise it (ulimit -s 8192) and run again\n");
}

TEST(VerifyCommand, HelpStatesTheMixAndTheRanges) {
  const ProgramResult result = Verify({"--help"});
  EXPECT_EQ(result.exitCode, 0);
  // The second line of an entry is indented by 44 blanks, which puts it under the range in the
  // line above.
  const std::string indent(44, ' ');
  // The help gives the ranges as powers of two with an open upper end: the span -455 to 537 of the
  // 19-digit table row reads 2^-455 <= |v| < 2^538. A change to a range therefore has to show up
  // here as well as in the range test at the top.
  for (const std::string& line :
       {std::string("  8 uniform bit patterns: exponent and significand uniform within the range\n"),
        "  Str$             REAL10 table  19 digits  2^-455 <= |v| < 2^538\n" + indent +
            "first 19 digits below 9223372036854775000 (2^63)\n",
        "  Str$             REAL10 beyond  7 digits  2^-16382 <= |v| < 2^-494 or 2^498 <= |v| < 2^16384\n" + indent +
            "and the subnormals\n",
        "  R8ToStr          REAL8  all    15 digits  2^-1022 <= |v| < 2^1024\n" + indent + "and the subnormals\n",
        "  StrExact         REAL10 all    1 to 19 digits\n" + indent + "2^-16382 <= |v| < 2^16384\n" + indent +
            "and the subnormals\n",
        "  StrExact         REAL4  all    1 to 19 digits\n" + indent + "2^-126 <= |v| < 2^128\n" + indent +
            "and the subnormals\n",
        std::string("  plugin rows      any    all    the range of StrExact's rows on the converter's operand\n")})
    EXPECT_NE(result.output.find(line), std::string::npos) << line;
  for (const char* option : {"\n  --count N ", "\n  --seed S ", "\n  --routine NAME ", "\n  --json FILE ",
                             "\n  --csv FILE ", "\n  --svg FILE ", "\n  --workers W ", "\n  --plugin PATH ",
                             "\n  --shard K/N ", "\n  --merge PART... ",
                             "\n  -h, --help ", "\nexit status: "})
    EXPECT_NE(result.output.find(option), std::string::npos) << option;
  EXPECT_EQ(Verify({"-h"}).output, result.output);
}

}  // namespace
