/*
 * Routes the command line through a single table, which both main and the help text walk, so a new
 * entry becomes callable and documented at once. The chosen command's return value becomes the
 * process exit code.
 */
#include <cstdio>
#include <cstring>

#include "driver/convert.h"
#include "driver/report.h"
#include "driver/verify.h"

namespace {

// Declared ahead of the table because the table stores its address while its body loops over the
// table.
int PrintHelp(int, char**);

struct Command {
  const char* name;
  int (*run)(int argc, char** argv);  // argv[0] is the command's name
  const char* summary;
};

// Without arguments the program runs the fixed report; everything else is a command.
constexpr Command Commands[] = {
    {"--help", PrintHelp, "show this help"},
    {"verify", RunVerify, "accuracy of every routine against an exact reference (verify --help)"},
    {"convert", RunConvert,
     "one routine (str r8tostr floattostr dwtoa u64tostr printf) or all on values\n"
     "             of your own, as arguments or one per line on standard input:\n"
     "             convert ROUTINE [--format TEXT] [--type TYPE] [--raw] [VALUE...]\n"
     "             (--format: Str$ or printf format; --type: the value type of str and all;\n"
     "             --raw: texts without escapes; more in convert --help)"},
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
  // RunReport never returns, so the loop below can rely on argv[1] being there.
  if (argc == 1) RunReport();
  // For "floatbench verify --help" the command receives argc 2, with argv[0] "verify".
  for (const Command& command : Commands)
    if (std::strcmp(argv[1], command.name) == 0) return command.run(argc - 1, argv + 1);
  std::fprintf(stderr, "floatbench: unknown command '%s' (see floatbench --help)\n", argv[1]);
  return 2;
}
