// `floatbench compare`: its command line, its help, and the run: the measurement of the sets
// asked for, then the table and the files.
#include "compare/compare.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/counter_clock.h"
#include "cli/message.h"
#include "cli/options.h"
#include "cli/result_file.h"
#include "compare/measurement.h"
#include "compare/output.h"
#include "compare/results.h"

namespace floatbench::compare {

namespace {

constexpr const char* UsageText =
    "usage: floatbench compare [--inputs pi|random|decimals|all] [--json FILE] [--csv FILE] "
    "[--svg FILE]\n";

// The text from column `indent` on, broken at blanks before column 92.
void PrintWrapped(const char* text, int indent) {
  constexpr int Width = 92 - 1;
  const int room = Width - indent;
  while (static_cast<int>(std::strlen(text)) > room) {
    int cut = room;
    while (cut > 0 && text[cut] != ' ') --cut;
    if (cut == 0) break;
    std::printf("%.*s\n%*s", cut, text, indent, "");
    text += cut + 1;
  }
  std::printf("%s\n", text);
}

void PrintHelp() {
  std::fputs(UsageText, stdout);
  std::printf(
      "\n"
      "Times every routine beside the C runtime's snprintf, std::to_chars and, where the build\n"
      "found them, {fmt} and double-conversion, in groups of alike texts (7 digits, 15 digits,\n"
      "17 to 19 digits, shortest, integers), and prints a table per input set. Each row is timed\n"
      "with the report's measurement block: %u samples of %d calls, one call per value of the\n"
      "set, taken in rounds over all rows so that every row meets the same slow and fast spells\n"
      "of the processor.\n"
      "\n"
      "options:\n"
      "  --inputs SET  pi, random or decimals, or all (the default): each set in turn\n"
      "  --json FILE   also write the figures to FILE as JSON\n"
      "  --csv FILE    also write them to FILE as CSV, a record per set and row (CR LF ends)\n"
      "  --svg FILE    also draw them in FILE as an SVG chart, a bar per row and set\n"
      "                Each FILE is written once the run is complete, so a run that fails leaves\n"
      "                it as it was; one that cannot be created stops the command before it\n"
      "                measures.\n"
      "  -h, --help    this help\n"
      "\n"
      "input sets, the same values for every row:\n",
      SampleCount, CallsPerSample);
  for (const InputSetInfo& set : InputSets) {
    std::printf("  %-9s ", set.name);
    PrintWrapped(set.description, 12);
  }
  std::printf(
      "\n"
      "figures, per call:\n"
      "  cycles   time-stamp counter ticks: the robust figure of the samples, as in the report\n"
      "           (\"*\": it rests on fewer than 390 accepted samples)\n"
      "  median   the median sample; minimum: the smallest\n"
      "  ns       cycles over the counter's frequency, measured against CLOCK_MONOTONIC\n"
      "  ratio    cycles over those of the group's snprintf row: below 1 is faster\n"
      "  Every call also pays the step to the next value, timed alone and shown per set (the\n"
      "  index step); the figures include it.\n"
      "\n"
      "exit status: 0 done; 1 the table or a FILE could not be written; 2 a usage error.\n");
}

struct Output {
  std::string path;
  void (*write)(std::FILE*);
  ResultFile file;
};

}  // namespace

}  // namespace floatbench::compare

namespace floatbench {

int RunCompare(int argc, char** argv) {
  using namespace compare;
  std::string inputs;
  Output outputs[] = {{{}, WriteJson, {}}, {{}, WriteCsv, {}}, {{}, WriteSvg, {}}};
  const OptionSpec optionSpecs[] = {
      ValueOption("--inputs", &inputs),
      ValueOption("--json", &outputs[0].path),
      ValueOption("--csv", &outputs[1].path),
      ValueOption("--svg", &outputs[2].path),
  };
  const CommandLineSpec spec{"compare", UsageText, PrintHelp, optionSpecs, Arguments::None};
  std::vector<std::string> arguments;
  if (const int status = ParseCommandLine(spec, argc, argv, arguments); status != Proceed)
    return status;
  bool wanted[InputSetCount] = {true, true, true};
  if (!inputs.empty() && inputs != "all") {
    bool known = false;
    for (uint32_t s = 0; s < InputSetCount; ++s) {
      wanted[s] = inputs == InputSets[s].name;
      known |= wanted[s];
    }
    if (!known) return UsageError(spec, "--inputs takes pi, random, decimals or all, not", inputs.c_str());
  }

  // Every file is created before measuring, so that a bad path costs no run.
  for (Output& output : outputs)
    if (!output.path.empty() && !output.file.Open("compare", output.path.c_str())) return 1;
  if (const char* missing = MissingPeers()) {
    BeginMessage("compare");
    std::fprintf(stderr, "%s\n", missing);
  }

  const bool progress = isatty(STDERR_FILENO);
  TscGigahertz = MeasureTscGigahertz();
  for (uint32_t s = 0; s < InputSetCount; ++s)
    if (wanted[s]) MeasureSet(static_cast<InputSet>(s), progress);
  if (progress) std::fputs("\r\033[K", stderr);

  PrintTable();
  int status = FinishStandardOutput("compare") ? 0 : 1;
  for (Output& output : outputs) {
    if (!output.file.IsOpen()) continue;
    output.write(output.file.Stream());
    if (!output.file.Commit()) status = 1;
  }
  return status;
}

}  // namespace floatbench
