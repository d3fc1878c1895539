// The digit counts a --digits LIST names: whole numbers from 1 to 19, separated by commas
// ("7,15,17"), each at most once, in any order. The commands make their rows or groups at these
// counts, in increasing order.
#pragma once
#include <string>

#include "cli/options.h"

namespace floatbench {

inline constexpr int DigitListMax = 19;  // the most significant digits a count may ask for

struct DigitList {
  int size = 0;
  int counts[DigitListMax] = {};  // counts[0 .. size), increasing

  bool Has(int digits) const {
    for (int i = 0; i < size; ++i)
      if (counts[i] == digits) return true;
    return false;
  }
};

// Reads `text`, the value of --digits, into `list`. Returns Proceed, or 2 after the usage error
// that names the item at fault (not a count from 1 to 19, empty, or named twice) and says how
// to write the list.
int ParseDigitList(const CommandLineSpec& spec, const std::string& text, DigitList& list);

}  // namespace floatbench
