/*
 * Turns the --digits text into a sorted DigitList in one pass over its commas, filling the
 * caller's list only once every item has passed.
 */
#include "cli/digit_list.h"

#include <algorithm>
#include <charconv>

namespace floatbench {

namespace {

constexpr const char HowToWrite[] = ": write counts from 1 to 19 separated by commas, such as 7,15,18,19";

}  // namespace

int ParseDigitList(const CommandLineSpec& spec, const std::string& text, DigitList& list) {
  DigitList read;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t comma = std::min(text.find(',', begin), text.size());
    const std::string item = text.substr(begin, comma - begin);
    if (item.empty()) return UsageError(spec, "--digits has an empty count in", text.c_str(), HowToWrite);
    int digits = 0;
    const char* end = item.data() + item.size();
    const auto [stop, error] = std::from_chars(item.data(), end, digits);
    // from_chars stops at the first character it cannot use, so "7x" is refused by stop != end.
    if (error != std::errc() || stop != end || digits < 1 || digits > DigitListMax)
      return UsageError(spec, "--digits takes counts from 1 to 19 separated by commas (such as 7,15,18,19), not",
                        item.c_str());
    if (read.Has(digits))
      return UsageError(spec, "--digits names the count", item.c_str(), " twice: give each count once");
    // Cannot overrun counts: distinct values from 1 to 19 fill at most its 19 places.
    read.counts[read.size++] = digits;
    if (comma == text.size()) break;
    // After a trailing comma, begin equals the text's size, so the next item is empty and refused.
    begin = comma + 1;
  }
  std::sort(read.counts, read.counts + read.size);
  list = read;
  return Proceed;
}

}  // namespace floatbench
