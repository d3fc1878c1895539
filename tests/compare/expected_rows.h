// The rows and groups a person expects in `floatbench compare`'s table and files, for the
// peers this build found.
#pragma once
#include <string>
#include <vector>

namespace compare_test {

// Builds, by hand, a list of groups whose rows do not depend on optional libraries, then appends
// the rows of each peer whose FLOATBENCH_HAVE_ macro is non-zero. The appends address groups by
// position, so the order of the initial list and the indices below must change together. In a
// group with a reference, that text is also one of its routines, letter for letter. A separate
// helper counts the significant digits in a number's text and shares no state with the list.
struct ExpectedGroup {
  const char* name;
  int digits;             // 0: shortest or integers
  const char* reference;  // nullptr: no ratio
  // Type of the group's values. The 7 and 15 digit groups say REAL8 although some of their rows
  // end in REAL10.
  const char* operand;
  std::vector<std::string> routines;
};

// Returns a fresh vector on each call, so a caller may change its copy. Peers are appended in a
// fixed order: with all four present, "shortest" reads StrShortest, std::to_chars, {fmt},
// double-conversion, Dragonbox.
inline std::vector<ExpectedGroup> ExpectedGroups() {
  // Positions 0 to 11 are used as indices below; a group inserted in the middle shifts the later
  // ones. The precision in an "e" format counts digits after the point, one fewer than the group's
  // digits: "%.6e" writes 1 + 6 = 7.
  std::vector<ExpectedGroup> groups = {
      {"7 digits", 7, "snprintf \"%.6e\"", "REAL8",
       {"Str$ \"%7f\" REAL10", "Str$ \"%7f\" REAL8", "StrExact \"%7f\" REAL10", "StrExact \"%7f\" REAL8",
        "StrExact fast \"%7f\" REAL10", "StrExact fast \"%7f\" REAL8", "FloatToStr", "snprintf \"%.6e\"",
        "std::to_chars scientific 6"}},
      {"15 digits", 15, "snprintf \"%.14e\"", "REAL8",
       {"Str$ \"%Ff\" REAL10", "Str$ \"%Ff\" REAL8", "StrExact \"%Ff\" REAL10", "StrExact \"%Ff\" REAL8",
        "StrExact fast \"%Ff\" REAL10", "StrExact fast \"%Ff\" REAL8", "R8ToStr", "snprintf \"%.14e\"",
        "std::to_chars scientific 14"}},
      {"17 digits", 17, "snprintf \"%.16e\"", "REAL8",
       {"Str$ \"%Hf\" REAL8", "StrExact \"%Hf\" REAL8", "StrExact fast \"%Hf\" REAL8", "snprintf \"%.16e\"", "std::to_chars scientific 16"}},
      {"18 digits", 18, "snprintf \"%.17e\"", "REAL8",
       {"Str$ \"%If\" REAL8", "StrExact \"%If\" REAL8", "StrExact fast \"%If\" REAL8", "snprintf \"%.17e\"", "std::to_chars scientific 17"}},
      {"19 digits", 19, "snprintf \"%.18e\"", "REAL8",
       {"Str$ \"%Jf\" REAL8", "StrExact \"%Jf\" REAL8", "StrExact fast \"%Jf\" REAL8", "snprintf \"%.18e\"", "std::to_chars scientific 18"}},
      {"shortest", 0, nullptr, "REAL8", {"StrShortest REAL8", "std::to_chars scientific shortest"}},
      {"integers", 0, "snprintf \"%d\"", "int32", {"dwtoa", "snprintf \"%d\"", "std::to_chars int"}},
      {"18 digits, x87 extended", 18, "snprintf \"%.17Le\"", "REAL10",
       {"Str$ \"%If\" REAL10", "StrExact \"%If\" REAL10", "StrExact fast \"%If\" REAL10", "snprintf \"%.17Le\"", "std::to_chars scientific 17 long double"}},
      {"19 digits, x87 extended", 19, "snprintf \"%.18Le\"", "REAL10",
       {"Str$ \"%Jf\" REAL10", "StrExact \"%Jf\" REAL10", "StrExact fast \"%Jf\" REAL10", "snprintf \"%.18Le\"", "std::to_chars scientific 18 long double"}},
      {"6 digits, REAL4", 6, "snprintf \"%.5e\" float", "REAL4",
       {"Str$ \"%6f\" REAL4", "StrExact \"%6f\" REAL4", "StrExact fast \"%6f\" REAL4", "snprintf \"%.5e\" float",
        "std::to_chars scientific 5 float"}},
      {"9 digits, REAL4", 9, "snprintf \"%.8e\" float", "REAL4",
       {"Str$ \"%9f\" REAL4", "StrExact \"%9f\" REAL4", "StrExact fast \"%9f\" REAL4", "snprintf \"%.8e\" float",
        "std::to_chars scientific 8 float"}},
      {"shortest, REAL4", 0, nullptr, "REAL4", {"StrShortest REAL4", "std::to_chars scientific shortest float"}},
  };
  // A plain if, not #if: the macro must be defined as a value even when the peer is absent, and
  // the body is compiled either way. Group 6, the integers, gets no {fmt} row.
  if (FLOATBENCH_HAVE_FMT) {
    groups[0].routines.push_back("{fmt} \"{:.6e}\"");
    groups[1].routines.push_back("{fmt} \"{:.14e}\"");
    groups[2].routines.push_back("{fmt} \"{:.16e}\"");
    groups[3].routines.push_back("{fmt} \"{:.17e}\"");
    groups[4].routines.push_back("{fmt} \"{:.18e}\"");
    groups[5].routines.push_back("{fmt} \"{}\"");
    groups[7].routines.push_back("{fmt} \"{:.17e}\" long double");
    groups[8].routines.push_back("{fmt} \"{:.18e}\" long double");
    groups[9].routines.push_back("{fmt} \"{:.5e}\" float");
    groups[10].routines.push_back("{fmt} \"{:.8e}\" float");
    groups[11].routines.push_back("{fmt} \"{}\" float");
  }
  // ToPrecision takes the total digit count, so its argument equals the group's digits: 7 here
  // where snprintf has "%.6e". The integers and both x87 groups, 6 to 8, get no row.
  if (FLOATBENCH_HAVE_DOUBLE_CONVERSION) {
    groups[0].routines.push_back("double-conversion ToPrecision(7)");
    groups[1].routines.push_back("double-conversion ToPrecision(15)");
    groups[2].routines.push_back("double-conversion ToPrecision(17)");
    groups[3].routines.push_back("double-conversion ToPrecision(18)");
    groups[4].routines.push_back("double-conversion ToPrecision(19)");
    groups[5].routines.push_back("double-conversion ToShortest");
    groups[9].routines.push_back("double-conversion ToPrecision(6) float");
    groups[10].routines.push_back("double-conversion ToPrecision(9) float");
    groups[11].routines.push_back("double-conversion ToShortestSingle");
  }
  // Only the two shortest groups, REAL8 at 5 and REAL4 at 11, gain a row.
  if (FLOATBENCH_HAVE_DRAGONBOX) {
    groups[5].routines.push_back("Dragonbox to_chars");
    groups[11].routines.push_back("Dragonbox to_chars float");
  }
  if (FLOATBENCH_HAVE_ABSL) {
    groups[0].routines.push_back("absl::SNPrintF \"%.6e\"");
    groups[1].routines.push_back("absl::SNPrintF \"%.14e\"");
    groups[2].routines.push_back("absl::SNPrintF \"%.16e\"");
    groups[3].routines.push_back("absl::SNPrintF \"%.17e\"");
    groups[4].routines.push_back("absl::SNPrintF \"%.18e\"");
    groups[7].routines.push_back("absl::SNPrintF \"%.17Le\"");
    groups[8].routines.push_back("absl::SNPrintF \"%.18Le\"");
    // StrCat writes a float with up to six significant digits, which matches this 6 digit group;
    // the 9 digit REAL4 group gets no absl row.
    groups[9].routines.push_back("absl::StrCat float");
  }
  return groups;
}

// The significant digits a number text writes, trailing zeros not counted: those from the
// first non-zero digit to the last non-zero one before any exponent ("3.141593e+00": 7,
// "12345678": 8, "1.500000": 2).
inline int SignificantDigits(const std::string& text) {
  // Without an exponent find_first_of gives npos, and substr then keeps the whole text.
  const std::string mantissa = text.substr(0, text.find_first_of("eE"));
  const size_t first = mantissa.find_first_of("123456789");
  // A zero such as "0.000e+00" has no non-zero digit; returning here also keeps npos from being
  // used as an index below.
  if (first == std::string::npos) return 0;
  const size_t last = mantissa.find_last_of("123456789");
  int count = 0;
  // The test skips the decimal point but counts zeros between the ends: "1.0203" gives 5,
  // "0.00120" gives 2.
  for (size_t i = first; i <= last; ++i) count += mantissa[i] >= '0' && mantissa[i] <= '9';
  return count;
}

}  // namespace compare_test
