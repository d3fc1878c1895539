#include <cstdio>
#include <cstring>

#include "compare/compare.h"
#include "convert/convert.h"
#include "driver/report.h"
#include "verify/verify.h"

namespace floatbench {
namespace {

int PrintHelp(int, char**);

struct Command {
  const char* name;
  int (*run)(int argc, char** argv);  // argv[0] is the command's name
  const char* arguments;
  const char* summary;
};

// Without arguments the program runs the fixed report; everything else is a command.
constexpr Command Commands[] = {
    {"convert", RunConvert, "ROUTINE [--format TEXT] [--type TYPE] [--raw] [VALUE...]",
     "one routine (str r8tostr floattostr dwtoa u64tostr printf) or all on values of your\n"
     "own, given as arguments or one per line on standard input"},
    {"verify", RunVerify, "[--count N] [--seed S] [--routine NAME] [--json FILE] [--workers W]",
     "how often each routine gives the correctly rounded digits, over many inputs"},
    {"compare", RunCompare, "[--inputs pi|random|decimals|all] [--json FILE] [--csv FILE] [--svg FILE]",
     "cycles per call of every routine beside snprintf, std::to_chars and other peers"},
    {"--help", PrintHelp, "", "this help; COMMAND --help tells more of each command"},
};

int PrintHelp(int, char**) {
  std::printf("usage: floatbench\n      run the report: digits and cycles of every routine\n");
  for (const Command& command : Commands) {
    std::printf("usage: floatbench %s%s%s\n      ", command.name, *command.arguments ? " " : "",
                command.arguments);
    for (const char* c = command.summary; *c; ++c) {
      std::putchar(*c);
      if (*c == '\n') std::fputs("      ", stdout);
    }
    std::putchar('\n');
  }
  return 0;
}

}  // namespace

int Main(int argc, char** argv) {
  if (argc == 1) RunReport();
  for (const Command& command : Commands)
    if (std::strcmp(argv[1], command.name) == 0) return command.run(argc - 1, argv + 1);
  std::fprintf(stderr, "floatbench: unknown command '%s' (see floatbench --help)\n", argv[1]);
  return 2;
}

}  // namespace floatbench

int main(int argc, char** argv) { return floatbench::Main(argc, argv); }
