// `floatbench diff`: its command line, its help, and the run: both files read, compared,
// written out.
#include "diff/diff.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "output/message.h"
#include "cli/options.h"
#include "output/result_file.h"
#include "output/result_outputs.h"
#include "diff/comparison.h"
#include "diff/output.h"
#include "diff/results.h"

namespace floatbench::diff {

namespace {

// Runs the diff command from its arguments to its exit status. RunDiff checks the command line
// first, then reads both result files, compares them, writes the requested JSON and Markdown,
// prints the table and last applies the --fail-on-slower limit. Usage errors return before a file
// is read, and unreadable or mismatched inputs return before an output is opened. Once the outputs
// are open, a failure only sets the status to 1 and the remaining steps still run.
#define DIFF_USAGE_LINE                                                        \
  "usage: floatbench diff OLD.json NEW.json [--json FILE] [--markdown FILE]\n" \
  "                       [--fail-on-slower PCT]\n"
constexpr const char* UsageLine = DIFF_USAGE_LINE;
// The usage line is a macro because only literals can be joined this way; a const char* could not
// be followed by more text.
constexpr const char* UsageText = DIFF_USAGE_LINE "(floatbench diff --help tells more)\n";
#undef DIFF_USAGE_LINE

void PrintHelp() {
  std::fputs(UsageLine, stdout);
  std::fputs(
      "\n"
      "Sets two result files side by side: two that floatbench compare --json wrote, or two of\n"
      "floatbench verify --json. The head names what differs between the runs' contexts\n"
      "(version, commit, compiler, buildType, flags, cpu, kernel, tscGigahertz, and verify's\n"
      "count and seed).\n"
      "\n"
      "compare's files: a table per input set and group, a row per routine of either file:\n"
      "  OLD, NEW    the robust cycles per call (with repetitions, their mean); when the counter\n"
      "              frequencies are more than 0.1 % apart, ns: each file's cycles over its own\n"
      "  NEW/OLD     below 1 is faster\n"
      "  p-value     of Welch's t-test, two-sided, on the rows' per-repetition robust figures,\n"
      "              where both files hold at least 5 repetitions (compare --repetitions 5);\n"
      "              with fewer, diff cannot test and says so. Welch's t, not a rank test: each\n"
      "              figure is already the robust figure of 1000 samples, so a row's figures\n"
      "              spread close to normally; Welch's test does not take the two runs' spreads\n"
      "              to be equal (another build or machine spreads differently); and figures in\n"
      "              whole cycles often tie, which leaves a rank test of 5 against 5 little to\n"
      "              rank\n"
      "  verdict     faster or slower where p is below 0.05, no difference otherwise; cannot\n"
      "              test; added or removed for a row of one file only\n"
      "  accuracy    where the correct share or the worst error (in units of the last digit)\n"
      "              differs: both, whatever the timing says\n"
      "verify's files: a row per routine, operand, values and digits: OLD and NEW correctly\n"
      "rounded share and worst error, and same, changed, added or removed.\n"
      "\n"
      "  --json FILE       also write the comparison to FILE as JSON\n"
      "  --markdown FILE   also write it to FILE as GitHub-flavoured Markdown tables\n"
      "                    Each FILE is written whole or not at all; \"-\" is standard output, and\n"
      "                    the table then goes to standard error. The two cannot name one file.\n"
      "  --fail-on-slower PCT  exit 1 when a row's verdict is slower and NEW/OLD exceeds\n"
      "                    1 + PCT/100 (PCT a number from 0 on, such as 5 or 2.5), naming each\n"
      "                    such row on standard error: for a CI job\n"
      "  -h, --help        this help\n"
      "\n"
      "exit status: 0 done, whatever the verdicts; 1 a file could not be read, is not JSON or no\n"
      "result file of compare or verify, the two are of different commands, an output could not\n"
      "be written, or a row is slower beyond --fail-on-slower; 2 a usage error.\n",
      stdout);
}

// PCT: digits with at most one point among them.
bool ReadPercent(const std::string& text, double* percent) {
  // Keeps signs, blanks, exponents, hex, "inf" and "nan" away from strtod, so the result cannot be
  // negative or a NaN. An empty text or a lone "." fails for want of a digit.
  if (text.find_first_not_of("0123456789.") != std::string::npos || text.find_first_of("0123456789") == std::string::npos)
    return false;
  char* end = nullptr;
  *percent = std::strtod(text.c_str(), &end);
  // A second point stops strtod early: "1.2.3" leaves end at ".3" and is refused.
  return *end == '\0';
}

// The rows slower than the limit, each named on standard error; whether there was one.
bool SlowerBeyond(const Comparison& comparison, double percent) {
  // The loop goes on after the first hit, so that every row beyond the limit is named.
  bool any = false;
  for (const GroupChange& group : comparison.groups)
    for (const RowChange& row : group.rows) {
      // The verdict must be Slower as well, so a high ratio that the t-test could not confirm does
      // not count. With a percentage of 5 the limit is 1.05: a ratio of 1.08 is reported as slower
      // by 8.0 %, while 1.04 passes.
      if (row.verdict != Verdict::Slower || !(row.ratio > 1 + percent / 100)) continue;
      any = true;
      BeginMessage("diff");
      std::fprintf(stderr, "slower by %.1f %% (beyond %g %%): inputs %s, %s, ", 100 * (row.ratio - 1), percent,
                   group.set.c_str(), group.group.c_str());
      WriteSubject(row.name.c_str());
      std::fputc('\n', stderr);
    }
  return any;
}

}  // namespace

}  // namespace floatbench::diff

namespace floatbench {

int RunDiff(int argc, char** argv) {
  using namespace diff;
  std::string failOnSlower;
  ResultOutput outputs[] = {{"--json", {}, {}}, {"--markdown", {}, {}}};
  // Matched to outputs by index, so both arrays must keep the same order.
  void (*const writers[])(std::FILE*, const Files&, const Comparison&) = {WriteJson, WriteMarkdown};
  const OptionSpec optionSpecs[] = {ValueOption("--json", &outputs[0].path),
                                    ValueOption("--markdown", &outputs[1].path),
                                    ValueOption("--fail-on-slower", &failOnSlower)};
  const CommandLineSpec spec{"diff", UsageText, PrintHelp, optionSpecs, Arguments::Values};
  std::vector<std::string> arguments;
  // Anything but Proceed is already the exit status.
  if (const int status = ParseCommandLine(spec, argc, argv, arguments); status != Proceed) return status;
  // One call covers three cases: without arguments OLD.json is named as missing, with one
  // NEW.json, and with three or more the third is quoted.
  if (arguments.size() != 2)
    return UsageError(spec, arguments.size() < 2 ? "takes two files, OLD and NEW; missing" : "takes two files, not",
                      arguments.size() < 2 ? (arguments.empty() ? "OLD.json" : "NEW.json") : arguments[2].c_str(),
                      arguments.size() < 2 ? "" : ", a third");
  // -1 means that no limit was given. ReadPercent yields nothing below 0, so 0 stays usable as a
  // limit of its own.
  double percent = -1;
  if (!failOnSlower.empty() && !ReadPercent(failOnSlower, &percent))
    return UsageError(spec, "--fail-on-slower takes a percentage (a number from 0 on), not", failOnSlower.c_str());
  if (const int status = CheckResultOutputs(spec, outputs); status != Proceed) return status;

  const Files files{arguments[0].c_str(), arguments[1].c_str()};
  // The comparison points into the rows of these two, so they must stay alive and unchanged until
  // the last output is written.
  Results before, after;
  if (!ReadResults(files.before, before) || !ReadResults(files.after, after)) return 1;
  // Compare takes the kind from the first file alone and judges all rows by it, so files of
  // different kinds have to stop here.
  if (before.kind != after.kind) {
    BeginMessage("diff");
    WriteSubject(files.before);
    std::fprintf(stderr, " is a %s file and ", KindName(before.kind));
    WriteSubject(files.after);
    std::fprintf(stderr, " a %s file: give two files of one command\n", KindName(after.kind));
    return 1;
  }
  const Comparison comparison = Compare(before, after);

  if (!OpenResultOutputs("diff", outputs)) return 1;
  // When JSON or Markdown goes to standard output, the table moves to standard error so that the
  // two do not mix.
  std::FILE* const table = ResultsOnStandardOutput(outputs) ? stderr : stdout;
  int status =
      WriteResultOutputs(outputs, [&](std::size_t i, std::FILE* stream) { writers[i](stream, files, comparison); })
          ? 0
          : 1;
  PrintTable(table, files, comparison);
  if (!FinishTableStream("diff", table)) status = 1;
  // Comes after the table, so the named rows follow it. It can only raise the status to 1, never
  // clear an earlier failure.
  if (percent >= 0 && SlowerBeyond(comparison, percent)) status = 1;
  return status;
}

}  // namespace floatbench
