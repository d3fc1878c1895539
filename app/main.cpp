// The program's entry: the report without arguments, the version, the help, or a command.
#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/build_info.h"
#include "cli/c_locale.h"
#include "output/message.h"
#include "cli/options.h"
#include "output/result_file.h"
#include "compare/compare.h"
#include "convert/convert.h"
#include "diff/diff.h"
#include "driver/report.h"
#include "plugins/plugins.h"
#include "verify/verify.h"

namespace floatbench {
namespace {

struct Command {
  const char* name;
  int (*run)(int argc, char** argv);  // argv[0] is the command's name
  const char* arguments;
  const char* summary;
};

// compare and verify write the build into their files' context.
int RunCompareOfThisBuild(int argc, char** argv) {
  return RunCompare(argc, argv, BuildInfo{FloatbenchVersion, FloatbenchCommit});
}
int RunVerifyOfThisBuild(int argc, char** argv) {
  return RunVerify(argc, argv, BuildInfo{FloatbenchVersion, FloatbenchCommit});
}

constexpr Command Commands[] = {
    {"convert", RunConvert, "ROUTINE [--format TEXT] [--type TYPE] [--raw] [VALUE...]",
     "one routine (str strexact r8tostr floattostr dwtoa u64tostr printf, or a plugin's\n"
     "plugin:NAME) or all on values of your own, given as arguments or one per line on\n"
     "standard input"},
    {"verify", RunVerifyOfThisBuild,
     "[--count N] [--seed S] [--routine NAME] [--workers W]\n"
     "                         [--plugin PATH] [--json FILE] [--csv FILE] [--svg FILE]\n"
     "                         [--markdown FILE] [--shard K/N | --merge PART.json...]",
     "how often each routine gives the correctly rounded digits, over many inputs"},
    {"compare", RunCompareOfThisBuild,
     "[--inputs SET|FILE] [--type TYPE] [--digits LIST]\n"
     "                          [--filter REGEX] [--repetitions N] [--plugin PATH] [--json FILE]\n"
     "                          [--csv FILE] [--svg FILE] [--markdown FILE]",
     "cycles per call of every routine beside snprintf, std::to_chars and other peers writing\n"
     "the same digits, each row's texts checked"},
    {"diff", RunDiff, "OLD.json NEW.json [--json FILE] [--markdown FILE]\n"
     "                       [--fail-on-slower PCT]",
     "two result files of compare (or of verify) side by side: per row the change, tested for\n"
     "chance where both have 5 repetitions or more, and the changes of accuracy"},
    {"plugins", RunPlugins, "PATH...", "what your own converters in plugins offer (see <floatbench/plugin.h>)"},
};

// The lines after the commands': the program's own options.
constexpr const char* OptionsHelp =
    "usage: floatbench -V | --version\n"
    "      the version and the commit the program was built from\n"
    "usage: floatbench -h | --help\n"
    "      this help; COMMAND --help (or -h) tells more of each command, and its exit statuses\n"
    "exit status of the report, --version and --help: 0 done (the report after the key at a\n"
    "terminal); 1 standard output could not be written (a message on standard error says so); 2\n"
    "a usage error. A signal that ends the key wait (Ctrl-C) ends the program by that signal,\n"
    "130 in a shell for Ctrl-C, with the terminal restored; on Windows 0xC000013A.\n";

constexpr const char* UsageText = "(floatbench --help lists the commands)\n";

void PrintHelp() {
  std::printf("usage: floatbench\n      run the report: digits and cycles of every routine\n");
  for (const Command& command : Commands) {
    std::printf("usage: floatbench %s %s\n      ", command.name, command.arguments);
    for (const char* c = command.summary; *c; ++c) {
      std::putchar(*c);
      if (*c == '\n') std::fputs("      ", stdout);
    }
    std::putchar('\n');
  }
  std::fputs(OptionsHelp, stdout);
}

// A closed standard descriptor would go to the next file opened, and a result file on
// descriptor 1 would receive the table. Each closed one is held by /dev/null opened the other
// way round, so that using it still fails ("Bad file descriptor") as a closed one does.
void HoldClosedStandardDescriptors() {
#ifdef _WIN32  // the C runtime's descriptors, and its null device
  const auto isClosed = [](int descriptor) { return _get_osfhandle(descriptor) == -1; };
  const char* const nullDevice = "NUL";
#else
  const auto isClosed = [](int descriptor) { return fcntl(descriptor, F_GETFD) < 0 && errno == EBADF; };
  const char* const nullDevice = "/dev/null";
#endif
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (!isClosed(descriptor)) continue;
    // The lowest free descriptor: this one, as those below it are open by now.
    if (open(nullDevice, descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY) != descriptor) return;
  }
}

}  // namespace

int Main(int argc, char** argv) {
  HoldClosedStandardDescriptors();
  UseTheCLocale();
  bool version = false;
  const OptionSpec options[] = {FlagOption("-V,--version", &version)};
  const CommandLineSpec spec{nullptr, UsageText, PrintHelp, options, Arguments::CommandFirst};
  std::vector<std::string> arguments;
  if (const int status = ParseCommandLine(spec, argc, argv, arguments); status != Proceed)
    return status;
  if (version) {
    BufferStandardOutput();
    std::printf("floatbench %s (commit %s)\n", FloatbenchVersion, FloatbenchCommit);
    return FinishStandardOutput(nullptr) ? 0 : 1;
  }
  if (arguments.empty()) RunReport();
  // The command and what follows it stand at the end of argv as they were given.
  const int first = argc - static_cast<int>(arguments.size());
  for (const Command& command : Commands) {
    if (arguments[0] != command.name) continue;
    BufferStandardOutput();
    return command.run(argc - first, argv + first);
  }
  // The nearest command, or for a word with dashes the nearest of the program's options.
  const std::string& word = arguments[0];
  const bool dashed = word.compare(0, 1, "-") == 0;
  std::vector<const char*> names;
  if (dashed) names = {"-V", "--version", "-h", "--help"};
  else
    for (const Command& command : Commands) names.push_back(command.name);
  const char* nearest = NearestName(word, names);
  const std::string detail = nearest == nullptr ? std::string() : std::string("; did you mean '") + nearest + "'?";
  return UsageError(spec, dashed ? "unknown option" : "unknown command", word.c_str(), detail.c_str());
}

}  // namespace floatbench

int main(int argc, char** argv) { return floatbench::Main(argc, argv); }
