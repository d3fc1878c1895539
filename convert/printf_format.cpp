// The printf-format check of the `convert` command.
#include "convert/printf_format.h"

#include <cstring>

namespace floatbench::convert {

namespace {

// Scans a printf format once from left to right and accepts it only with exactly one conversion,
// of a real, whose width and precision are short.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// strchr also finds the set's terminator, so without the first test the end of the format would
// count as a member.
bool IsIn(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

}  // namespace

const char* CheckPrintfFormat(const char* format, bool& longDouble) {
  if (std::strlen(format) > PrintfFormatMax) return "longer than 256 characters";
  int conversions = 0;
  bool hasLong = false;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    if (++conversions > 1) return "has more than one conversion (write %% for a percent sign)";
    while (IsIn(*p, "-+ #0")) ++p;
    int digits = 0;
    for (; IsDigit(*p); ++p) ++digits;
    if (digits > PrintfFieldDigitsMax) return "has a width of more than 4 digits";
    if (*p == '.') {
      digits = 0;
      for (++p; IsDigit(*p); ++p) ++digits;
      if (digits > PrintfFieldDigitsMax) return "has a precision of more than 4 digits";
    }
    if (*p == 'L') {
      hasLong = true;
      ++p;
    }
    // Also refuses '*', other length letters and a format that ends early: for "%5" p stands on
    // the terminator here, and returning keeps the loop's ++p from stepping past it.
    if (!IsIn(*p, "fFeEgGaA"))
      return "takes one conversion of a real only: %[-+ #0][width][.precision][L] and one of "
             "f F e E g G a A";
  }
  if (conversions == 0) return "has no conversion (one of %f %F %e %E %g %G %a %A)";
  longDouble = hasLong;
  return nullptr;
}

}  // namespace floatbench::convert
