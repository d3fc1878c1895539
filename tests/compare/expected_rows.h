// The rows and groups a person expects in `floatbench compare`'s table and files, for the
// peers this build found.
#pragma once
#include <string>
#include <vector>

namespace compare_test {

struct ExpectedGroup {
  const char* name;
  const char* reference;
  std::vector<std::string> routines;
};

inline std::vector<ExpectedGroup> ExpectedGroups() {
  std::vector<ExpectedGroup> groups = {
      {"7 digits",
       "snprintf \"%.7f\"",
       {"Str$ \"%7f\" REAL10", "Str$ \"%7f\" REAL8", "FloatToStr", "snprintf \"%.7f\"",
        "std::to_chars fixed 7"}},
      {"15 digits",
       "snprintf \"%.15g\"",
       {"Str$ \"%Ff\" REAL10", "Str$ \"%Ff\" REAL8", "R8ToStr", "snprintf \"%.15g\"",
        "std::to_chars scientific 15"}},
      {"17-19 digits",
       "snprintf \"%.17g\"",
       {"Str$ \"%If\" REAL10", "Str$ \"%If\" REAL8", "snprintf \"%.17g\"",
        "std::to_chars scientific 18"}},
      {"shortest", "snprintf \"%.17g\"", {"std::to_chars shortest"}},
      {"integers", "snprintf \"%d\"", {"dwtoa", "snprintf \"%d\"", "std::to_chars int"}},
  };
  if (FLOATBENCH_HAVE_FMT) {
    groups[0].routines.push_back("{fmt} \"{:.7f}\"");
    groups[3].routines.push_back("{fmt} \"{}\"");
  }
  if (FLOATBENCH_HAVE_DOUBLE_CONVERSION) {
    groups[0].routines.push_back("double-conversion ToFixed(7)");
    groups[1].routines.push_back("double-conversion ToPrecision(15)");
    groups[3].routines.push_back("double-conversion ToShortest");
  }
  return groups;
}

}  // namespace compare_test
