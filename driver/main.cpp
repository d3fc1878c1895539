#include <cstdio>

#include "driver/report.h"

int main(int argc, char** argv) {
  if (argc == 1) RunReport();
  std::fprintf(stderr,
               "floatbench: unknown command '%s'\n"
               "usage: floatbench        run the benchmark report\n",
               argv[1]);
  return 2;
}
