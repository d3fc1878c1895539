// Converts a value of its own with each installed formatter and prints the texts.
#include <cstdio>

#include "converters/converters.h"
#include "r8tostr/r8tostr.h"
#include "strexact/strexact.h"
#include "strfmt/strfmt.h"

int main() {
  const double value = 1234.5678;
  char text[32];
  std::printf("Str$ %s\n", floatbench::StrOf(value, "%Ff"));
  std::printf("StrExact %s\n", floatbench::StrExactOf(value, "%Jf"));
  floatbench::R8ToStr(value, text);
  std::printf("R8ToStr %s\n", text);
  floatbench::FloatToStr(value, text);
  std::printf("FloatToStr %s\n", text);
  floatbench::dwtoa(-42, text);
  std::printf("dwtoa %s\n", text);
  return 0;
}
