#include <cstdio>
#include <cstring>

#include "driver/convert.h"
#include "driver/report.h"

namespace {

int PrintHelp(int, char**);

struct Command {
  const char* name;
  int (*run)(int argc, char** argv);  // argv[0] is the command's name
  const char* summary;
};

// Without arguments the program runs the fixed report; everything else is a command.
constexpr Command Commands[] = {
    {"--help", PrintHelp, "show this help"},
    {"convert", RunConvert,
     "ROUTINE [--format TEXT] [--type TYPE] [--raw] [VALUE...]\n"
     "             one routine (str r8tostr floattostr dwtoa u64tostr printf) or all on your\n"
     "             own values, from the arguments or one per line from standard input;\n"
     "             --format: Str$ or printf format, --type: the value type of str and\n"
     "             all (real10 real8 real4 int32 int64), --raw: texts without escapes;\n"
     "             more in floatbench convert --help"},
};

int PrintHelp(int, char**) {
  std::printf(
      "usage: floatbench            run the report: digits and cycles of every routine\n"
      "       floatbench COMMAND ...\n\ncommands:\n");
  for (const Command& command : Commands) std::printf("  %-10s %s\n", command.name, command.summary);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) RunReport();
  for (const Command& command : Commands)
    if (std::strcmp(argv[1], command.name) == 0) return command.run(argc - 1, argv + 1);
  std::fprintf(stderr, "floatbench: unknown command '%s' (see floatbench --help)\n", argv[1]);
  return 2;
}
