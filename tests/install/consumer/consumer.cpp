// Converts a value of its own with each installed formatter and prints the texts, every header
// spelled as the package installs it.
#include <cstdio>

#include <floatbench/converters.h>
#include <floatbench/plugin.h>
#include <floatbench/r8tostr.h>
#include <floatbench/strexact.h>
#include <floatbench/strfmt.h>
#include <floatbench/strshortest.h>

int main() {
  const double value = 1234.5678;
  char text[32];
  std::printf("Str$ %s\n", floatbench::StrOf(value, "%Ff"));
  std::printf("StrExact %s\n", floatbench::StrExactOf(value, "%Jf"));
  std::printf("StrShortest %s\n", floatbench::StrShortestReal8(value));
  floatbench::R8ToStr(value, text);
  std::printf("R8ToStr %s\n", text);
  floatbench::FloatToStr(value, text);
  std::printf("FloatToStr %s\n", text);
  floatbench::dwtoa(-42, text);
  std::printf("dwtoa %s\n", text);
  std::printf("plugin ABI %d\n", FLOATBENCH_PLUGIN_ABI);
  return 0;
}
