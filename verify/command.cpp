// `floatbench verify`: its command line, its help, and the run: workers, table, JSON file.
#include "verify/verify.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/message.h"
#include "cli/options.h"
#include "cli/result_file.h"
#include "verify/output.h"
#include "verify/workers.h"

namespace floatbench::verify {

namespace {

constexpr const char* UsageText =
    "usage: floatbench verify [--count N] [--seed S] [--routine NAME] [--json FILE] [--workers W]\n"
    "(floatbench verify --help tells more)\n";

void PrintHelp() {
  std::printf(
      "usage: floatbench verify [--count N] [--seed S] [--routine NAME] [--json FILE] [--workers W]\n"
      "\n"
      "Converts N inputs per row with each routine and compares its digits with the correctly\n"
      "rounded digits at the same count (ties to even), from an exact conversion (snprintf \"%%.*Le\"\n"
      "for REAL10, std::to_chars for REAL8). Layouts do not count: a comma, trimmed zeros and\n"
      "where the point stands are not errors. Where a routine writes more significant digits than\n"
      "its count (FloatToStr writes whole numbers below 2^52 in full) it is judged at those.\n"
      "\n"
      "  --count N       inputs per row, 1 to 1000000000 (default 1000000)\n"
      "  --seed S        seed of the input mix, 0 to 2^64-1 (default 1)\n"
      "  --routine NAME  only these rows: all (default), str, str-real10, str-real8, r8tostr,\n"
      "                  floattostr, printf; given again, it adds rows\n"
      "  --json FILE     also write the table to FILE as JSON, once the run is complete (a run\n"
      "                  that fails leaves FILE as it was)\n"
      "  --workers W     worker processes, 1 to 1024 (default: one per usable processor);\n"
      "                  the table does not depend on it\n"
      "  -h, --help      this help\n"
      "\n"
      "rows and the ranges drawn (inputs outside a routine's range are not drawn):\n");
  for (const Row& row : Rows) {
    const InputRange range = RangeOf(row);
    std::printf("  %-16s %-6s %2d digits  2^%d <= |v| < 2^%d%s%s\n", row.routine, row.operand, row.digits,
                range.lowExponent, range.highExponent + 1, range.subnormals ? ", and subnormals" : "",
                range.belowTwoTo63 ? ", first 19 digits below 9223372036854775000 (2^63)" : "");
  }
  std::printf(
      "  Str$ with d digits takes 10^(d-156) <= |v| < 10^(d+143), what its power table can scale;\n"
      "  the ranges above are the whole binary octaves inside it.\n"
      "\n"
      "input mix, by index modulo 20, each input drawn from the seed, its row and its index:\n"
      "  8 uniform bit patterns: exponent and significand uniform within the range\n"
      "  3 short decimals: 1 to 6 digits, 0 to 8 of them after the point (\"0.3\", \"123.456\")\n"
      "  3 within 4 units in the last place of a halfway point of the row's last digit\n"
      "  2 within 4096 units in the last place of a power of ten\n"
      "  2 whole numbers of 1 to 53 bits (1 to 64 for REAL10)\n"
      "  2 subnormals where the row takes them, uniform bit patterns otherwise\n"
      "  Signs are random; a draw outside the range is drawn again.\n"
      "\n"
      "columns: correctly rounded; one unit off in the last digit (neighbours across a power of ten,\n"
      "9.99e5 and 1.00e6, are one unit apart); worse (or not a number); not read back: texts that\n"
      "strtold (comma read as point) does not read whole to within one unit of the correctly\n"
      "rounded digits. The worst case gives the input's bits as floatbench convert takes them\n"
      "(REAL10: 0x, sign and exponent, significand; REAL8: 0x and 16 hex digits), the routine's\n"
      "text and the correctly rounded text.\n"
      "\n"
      "exit status: 0 done; 1 the run failed (a worker died, the table or FILE could not be written,\n"
      "the printf control was not exact); 2 a usage error.\n");
}

// A whole number from low to high, decimal digits only.
bool ParseWhole(const std::string& text, uint64_t low, uint64_t high, uint64_t* value) {
  if (text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

struct Options {
  std::string count, seed, workers, json;
  std::vector<std::string> routines;
};

// The plan and the worker count of the options; returns Proceed, or 2 after a usage error.
int MakePlan(const CommandLineSpec& spec, const Options& options, RunPlan& plan, int& workers) {
  uint64_t whole = 0;
  if (!options.count.empty() && !ParseWhole(options.count, 1, 1000000000, &plan.count))
    return UsageError(spec, "--count takes a whole number from 1 to 1000000000, not", options.count.c_str());
  if (!options.seed.empty() && !ParseWhole(options.seed, 0, UINT64_MAX, &plan.seed))
    return UsageError(spec, "--seed takes a whole number from 0 to 18446744073709551615, not",
                      options.seed.c_str());
  workers = 0;
  if (!options.workers.empty()) {
    if (!ParseWhole(options.workers, 1, WorkersMax, &whole))
      return UsageError(spec, "--workers takes a whole number from 1 to 1024, not", options.workers.c_str());
    workers = int(whole);
  }
  for (const std::string& name : options.routines) {
    if (!RoutineNamed(name.c_str()))
      return UsageError(spec, "--routine takes all, str, str-real10, str-real8, r8tostr, floattostr or printf, not",
                        name.c_str());
    for (int r = 0; r < RowCount; ++r) plan.selected[r] = plan.selected[r] || Selects(name.c_str(), Rows[r]);
  }
  if (options.routines.empty())
    for (bool& selected : plan.selected) selected = true;
  return Proceed;
}

}  // namespace

}  // namespace floatbench::verify

namespace floatbench {

int RunVerify(int argc, char** argv) {
  using namespace verify;
  Options options;
  const OptionSpec optionSpecs[] = {
      ValueOption("--count", &options.count),     ValueOption("--seed", &options.seed),
      ListOption("--routine", &options.routines), ValueOption("--json", &options.json),
      ValueOption("--workers", &options.workers),
  };
  const CommandLineSpec spec{"verify", UsageText, PrintHelp, optionSpecs, Arguments::None};
  std::vector<std::string> arguments;
  if (const int status = ParseCommandLine(spec, argc, argv, arguments); status != Proceed)
    return status;
  RunPlan plan;
  int workerCount = 0;
  if (const int status = MakePlan(spec, options, plan, workerCount); status != Proceed) return status;

  ResultFile json;
  if (!options.json.empty() && !json.Open("verify", options.json.c_str())) return 1;
  if (workerCount == 0) workerCount = UsableProcessors();
  if (uint64_t(workerCount) > plan.count) workerCount = int(plan.count);
  static Tally tallies[RowCount];
  if (!RunWorkers(plan, workerCount, tallies)) return 1;
  PrintTable(plan, tallies);
  int status = FinishStandardOutput("verify") ? 0 : 1;
  if (json.IsOpen()) {
    WriteJson(json.Stream(), plan, tallies);
    if (!json.Commit()) status = 1;
  }
  const Tally& control = tallies[RowCount - 1];
  if (plan.selected[RowCount - 1] && control.exact != control.inputs) {
    BeginMessage("verify");
    std::fputs("the printf control is not exact: the reference is broken\n", stderr);
    status = 1;
  }
  return status;
}

}  // namespace floatbench
