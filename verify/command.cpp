// `floatbench verify`: its command line, its help, and the run: workers, table, result files.
#include "verify/verify.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "output/message.h"
#include "cli/digit_list.h"
#include "cli/options.h"
#include "cli/plugin_loading.h"
#include "output/result_file.h"
#include "output/result_outputs.h"
#include "verify/merge.h"
#include "verify/output.h"
#include "verify/plugin_rows.h"
#include "verify/workers.h"
#include "measure/counter_clock.h"

namespace floatbench::verify {

namespace {

// Reads the options of `floatbench verify` and takes one of three courses: listing the rows that
// names select, judging a run, or adding up the part files of one. The option texts gather in one
// structure, and the plan is built from it in order: count and seed, digit counts, plugin rows,
// then the selection, which needs those rows in place. A run and a merge both end in one plan with
// a tally per row, so the table, the result files and the check of the printf control serve both.
// A status other than Proceed ends the command and becomes its exit status.
#define FLOATBENCH_VERIFY_USAGE                                                             \
  "usage: floatbench verify [--count N] [--seed S] [--routine NAME] [--workers W]\n"        \
  "                         [--plugin PATH] [--json FILE] [--csv FILE] [--svg FILE]\n"      \
  "                         [--markdown FILE] [--shard K/N] [--digits LIST]\n"              \
  "usage: floatbench verify --merge PART.json... [--json FILE] [--csv FILE] [--svg FILE]\n" \
  "                         [--markdown FILE]\n"                                             \
  "usage: floatbench verify --list [--plugin PATH] [--digits LIST]\n"
constexpr const char* UsageLine = FLOATBENCH_VERIFY_USAGE;
// The usage is a macro because only adjacent literals join at compile time: a pointer such as
// UsageLine could not be continued with the hint about --help. The help prints UsageLine alone,
// since the hint would be pointless there.
constexpr const char* UsageText = FLOATBENCH_VERIFY_USAGE "(floatbench verify --help tells more)\n";
#undef FLOATBENCH_VERIFY_USAGE

// The column where the help's continuation lines of a row's range begin.
constexpr int RangeColumn = 44;

// StrExact's rows of one operand share their range: one line for the 19 of them.
void PrintRange(const Row& row) {
  // The row of 1 digit speaks for its whole group, so each group of StrExact rows in BuiltInRows
  // needs one; a group without it would vanish from the help.
  if (IsStrExact(row.kind) && row.digits != 1) return;
  const InputRange range = RangeOf(row);
  // The three forms must leave the cursor at RangeColumn. The names fill 2 + 16 + 1 + 6 + 1 + 6 +
  // 1 = 33 columns, and "%2d digits  " and "shortest   " are both 11 wide, which makes 44.
  // StrExact's text is longer, so it ends its line and pads the next one with an empty string
  // printed 44 wide.
  if (IsStrExact(row.kind))
    std::printf("  %-16s %-6s %-6s 1 to 19 digits\n%*s", row.routine, row.operand, ValuesNames[int(row.values)],
                RangeColumn, "");
  else if (IsStrShortest(row.kind))
    std::printf("  %-16s %-6s %-6s shortest   ", row.routine, row.operand, ValuesNames[int(row.values)]);
  else
    std::printf("  %-16s %-6s %-6s %2d digits  ", row.routine, row.operand, ValuesNames[int(row.values)],
                row.digits);
  // A span's high is the exponent of its last octave, which belongs to the range, so the open
  // upper bound is one power higher: low -3 and high 5 print as 2^-3 <= |v| < 2^6.
  for (int i = 0; i < range.spanCount; ++i)
    std::printf("%s2^%d <= |v| < 2^%d", i == 0 ? "" : " or ", range.spans[i].low, range.spans[i].high + 1);
  std::putchar('\n');
  if (range.subnormals) std::printf("%*sand the subnormals\n", RangeColumn, "");
  if (range.belowTwoTo63)
    std::printf("%*sfirst 19 digits below 9223372036854775000 (2^63)\n", RangeColumn, "");
}

// Whether two rows differ only in their digit count.
bool AlikeButDigits(const Row& a, const Row& b) {
  // Routine and operand are C strings and are compared by content, as equal names need not share
  // an address.
  return std::strcmp(a.routine, b.routine) == 0 && std::strcmp(a.operand, b.operand) == 0 && a.values == b.values;
}

// The rows --routine NAME selects, a line per routine, operand and values with their digit
// counts (three or more consecutive ones as "1 to 19").
void PrintSelection(const char* name, const RunPlan& plan) {
  // The name's field ends at column 18 and lineStart's blank makes 19, the same indent that the
  // later lines get from their 19 blanks, so a name of up to 16 characters has its rows in one
  // column.
  std::printf("  %-16s", name);
  const char* lineStart = " ";
  // The loop header does not advance r, so every path through the body has to: the two early ones
  // step over a single row, the last one over a whole group of digit counts.
  for (int r = 0; r < plan.rowCount;) {
    const Row& row = plan.rows[r];
    if (!Selects(name, row)) {
      ++r;
      continue;
    }
    std::printf("%s%s %s %s", lineStart, row.routine, row.operand, ValuesNames[int(row.values)]);
    lineStart = "\n                   ";
    // A digit count of 0 marks a row without one. It has to be caught before the grouping below,
    // which would print it as a number.
    if (row.digits == 0) {  // a shortest text's row, the only one of its routine and operand
      std::fputs(" shortest", stdout);
      ++r;
      continue;
    }
    const char* separator = " ";
    // Takes the rows alike but for their digits while they stand next to each other in the plan.
    // The first row that differs or is not selected ends the line, and the outer loop goes on from
    // there. The row at r passes all three tests on entry, so at least one count is printed.
    while (r < plan.rowCount && AlikeButDigits(plan.rows[r], row) && Selects(name, plan.rows[r])) {
      int last = r;
      // Extends last while the next row is alike, selected and exactly one digit higher.
      while (last + 1 < plan.rowCount && AlikeButDigits(plan.rows[last + 1], row) &&
             Selects(name, plan.rows[last + 1]) && plan.rows[last + 1].digits == plan.rows[last].digits + 1)
        ++last;
      // A run of two is not worth a range, so it falls back to its first row and the second is
      // printed on the next pass. Counts 7, 15, 18, 19 come out as "7, 15, 18, 19": at 18 the run
      // reaches 19, but last - r is 1. Counts 1 to 19 give last - r = 18 and print as "1 to 19".
      if (last - r < 2) last = r;
      if (last > r) std::printf("%s%d to %d", separator, plan.rows[r].digits, plan.rows[last].digits);
      else std::printf("%s%d", separator, plan.rows[r].digits);
      separator = ", ";
      r = last + 1;
    }
    std::fputs(" digits", stdout);
  }
  std::putchar('\n');
}

// --list: each name --routine takes and the rows it selects.
int PrintRoutineList(const RunPlan& plan) {
  std::fputs("the names --routine takes (any case) and the rows each selects (routine, operand, values,\n"
             "digits):\n",
             stdout);
  for (int n = 0; n < RoutineNameCount; ++n) PrintSelection(RoutineNames[n], plan);
  // The plugin names are listed only when the plan has such rows; without --plugin they would
  // stand there with nothing beside them.
  bool plugins = false;
  for (int r = 0; r < plan.rowCount; ++r) plugins = plugins || plan.rows[r].kind == RowKind::Plugin;
  if (plugins) {
    PrintSelection("plugin", plan);
    for (int r = 0; r < plan.rowCount; ++r) {
      if (plan.rows[r].kind != RowKind::Plugin) continue;
      const std::string name = std::string("plugin:") + plan.rows[r].name;
      bool earlier = false;  // a converter's rows share one name
      // Looks back through the rows already passed, so a name is printed at its first row only.
      // That one line shows all its rows, because PrintSelection goes through the whole plan
      // again.
      for (int q = 0; q < r; ++q)
        earlier = earlier || (plan.rows[q].kind == RowKind::Plugin && std::strcmp(plan.rows[q].name, plan.rows[r].name) == 0);
      if (!earlier) PrintSelection(name.c_str(), plan);
    }
  }
  // The results of the many prints above are not looked at. A failed write leaves the stream's
  // error flag set, and text still in the buffer can fail as late as the flush, so both are asked
  // here, once, and a full disk does not end in exit status 0.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    BeginMessage("verify");
    std::fprintf(stderr, "cannot write the list to standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

// The fixed text goes through fputs rather than printf because it holds percent signs, such as the
// "%.*Le" of the reference, which printf would take as conversions. The ranges in the middle come
// from BuiltInRows, so a row added there appears in the help by itself.
void PrintHelp() {
  std::fputs(UsageLine, stdout);
  std::fputs(
      "\n"
      "Converts N inputs per row with each routine and compares its digits with the correctly\n"
      "rounded digits at the same count (ties to even), from an exact conversion (snprintf \"%.*Le\"\n"
      "for REAL10, std::to_chars for REAL8 and REAL4). Layouts do not count: a comma, trimmed\n"
      "zeros and where the point stands are not errors. Where a routine writes more significant\n"
      "digits than its count (FloatToStr writes whole numbers below 2^52 in full) it is judged at\n"
      "those. StrShortest's rows are judged by the shortest judge: a text is right when it reads\n"
      "back as the value, has the fewest digits that do and is the closest of those (ties to\n"
      "even); a wrong one counts as worse, its worst case named by the rule it breaks (not read\n"
      "back, not shortest, not closest) beside the shortest correctly rounded text.\n"
      "\n"
      "  --count N       inputs per row, 1 to 1000000000 (default 1000000)\n"
      "  --seed S        seed of the input mix, 0 to 2^64-1 (default 1)\n"
      "  --routine NAME  only these rows: all (every row), str (every Str$ row), str-real10 (its\n"
      "                  REAL10 table rows), str-beyond, str-real8, strexact (every StrExact row),\n"
      "                  strexact-real10, strexact-real8, strexact-real4, strshortest (every\n"
      "                  StrShortest row), strshortest-real10, strshortest-real8, strshortest-real4,\n"
      "                  r8tostr, floattostr, printf, plugin (every row of the plugins),\n"
      "                  plugin:CONVERTER (the rows of the plugins' converters of that name); given\n"
      "                  again, it adds rows. Without it: every row but StrExact's and\n"
      "                  StrShortest's, StrExact's 7, 15, 18 and 19 digit rows on REAL10 and REAL8,\n"
      "                  and StrShortest's on REAL8 and REAL4. The plugins' rows run as well, all\n"
      "                  of them unless a NAME is plugin or plugin:CONVERTER\n"
      "  --digits LIST   the digit counts of the rows that take one, 1 to 19 separated by commas\n"
      "                  (default 7,15,18,19): Str$'s rows stand at these counts, StrExact's only\n"
      "                  at these (without --digits at every count 1 to 19) and run by default on\n"
      "                  REAL10 and REAL8, a plugin's converter that takes the count has a row at\n"
      "                  each; R8ToStr, FloatToStr, the printf control, StrShortest and the\n"
      "                  converters of a count of their own keep their one row\n"
      "  --workers W     worker processes, 1 to 1024 (default: one per usable processor);\n"
      "                  the table does not depend on it\n"
      "  --plugin PATH   also judge the converters of the plugin at PATH (given again, it adds\n"
      "                  one, at most 16) that write significant digits of a REAL10, REAL8 or\n"
      "                  REAL4: a row \"plugin NAME/CONVERTER\" at the converter's digit count,\n"
      "                  or at each count of --digits for one that takes the count. Each call\n"
      "                  is checked as floatbench convert checks it; the converters left out are\n"
      "                  named on standard error\n"
      "  --shard K/N     judge only shard K of N (1 <= K <= N <= 10000) of the run with the same\n"
      "                  count and seed: its inputs are the Kth of N contiguous, even slices of the\n"
      "                  indices (empty ones when the count is below N), drawn as that run draws\n"
      "                  them. --json FILE then writes a part file, which also holds the shard,\n"
      "                  the version and each worst case's index, for --merge\n"
      "  --merge PART... add up the part files of every shard of one run into the table and FILEs\n"
      "                  that the whole run gives, byte for byte (the JSON's context is the\n"
      "                  merge's own). A part that is missing or given twice, or that is foreign\n"
      "                  (another version, count, seed, shard count or set of rows) is refused,\n"
      "                  named\n"
      "  --time-limit S  a plugin's call that lasts longer than S seconds (default 10) ends the\n"
      "                  run with a message naming plugin, converter and input; a worker that\n"
      "                  reports no progress for twice that long (stopped, or stuck outside a\n"
      "                  call) ends it too\n"
      "  --json FILE     also write the figures and the run's context (date, build, processor,\n"
      "                  counter frequency, kernel, options) to FILE as JSON\n"
      "  --csv FILE      also write them to FILE as CSV, a record per row (CR LF ends)\n"
      "  --svg FILE      also draw them in FILE as an SVG chart: per digit count and row, the\n"
      "                  shares of correctly rounded, 1 unit off and worse texts, and how far off\n"
      "                  its worst text is\n"
      "  --markdown FILE also write the table to FILE as GitHub-flavoured Markdown: the counts,\n"
      "                  then each row's worst case, ready to paste into a pull request\n"
      "                  Each FILE is written once the run is complete, so that a run that fails\n"
      "                  leaves it as it was. FILE - is standard output, and the table then goes\n"
      "                  to standard error; no two options may name the same FILE. A symbolic\n"
      "                  link is written through to its file, which keeps its mode; a FILE that\n"
      "                  has other hard links gets a new file of its own, the other names keep\n"
      "                  the old one. With --plugin no FILE may be standard output.\n"
      "  --list          print each name --routine takes (with --plugin, the plugins' too) and\n"
      "                  the rows it selects (at the counts of --digits), and convert nothing\n"
      "  -h, --help      this help\n"
      "\n"
      "rows and the ranges drawn; values: table, what Str$ scales by one entry of its power table\n"
      "(10^(d-156) <= |v| < 10^(d+143) with d digits, drawn as the whole binary octaves inside);\n"
      "beyond, every other REAL10, which Str$ scales in several steps; all, every finite value:\n",
      stdout);
  for (const Row& row : BuiltInRows) PrintRange(row);
  std::printf("  %-16s %-6s %-6s the range of StrExact's rows on the converter's operand\n", "plugin rows",
              "any", ValuesNames[int(Values::Every)]);
  std::fputs(
      "\n"
      "input mix, by index modulo 20, each input drawn from the seed, its row and its index:\n"
      "  8 uniform bit patterns: exponent and significand uniform within the range\n"
      "  3 short decimals: 1 to 6 digits, 0 to 8 of them after the point (\"0.3\", \"123.456\");\n"
      "    beyond the table the same digits at a power of ten of the range (\"123e-4000\")\n"
      "  3 within 4 units in the last place of a halfway point of the row's last digit\n"
      "  2 within 4096 units in the last place of a power of ten\n"
      "  2 whole numbers of 1 to 53 bits (1 to 64 for REAL10, 1 to 24 for REAL4); beyond the\n"
      "    table, where none lies, uniform bit patterns\n"
      "  2 subnormals where the row takes them, uniform bit patterns otherwise\n"
      "  Signs are random; a draw outside the range is drawn again.\n"
      "\n"
      "columns: correctly rounded; one unit off in the last digit (neighbours across a power of ten,\n"
      "9.99e5 and 1.00e6, are one unit apart); worse (or not a number); not read back: texts that\n"
      "strtold (comma read as point) does not read whole to within one unit of the correctly\n"
      "rounded digits; round trip: the share of texts that the C library reads back to the operand\n"
      "itself (strtold for a REAL10, strtod for a REAL8, strtof for a REAL4, comma read as point).\n"
      "The worst case gives the input's bits as floatbench convert takes them (REAL10: 0x, sign and\n"
      "exponent, significand; REAL8: 0x and 16 hex digits; REAL4: 0x and 8), the routine's text and\n"
      "the correctly rounded text. fallbacks: StrExact's conversions that took its exact big-integer\n"
      "path, the values too close to a rounding boundary for its fast path to decide.\n"
      "\n"
      "exit status: 0 done; 1 the run failed (a plugin could not be loaded, a pipe or worker could\n"
      "not be made, a worker died, a plugin's converter broke its contract or crashed, which ends\n"
      "its worker, the table or a FILE could not be written, the printf control was not exact, a\n"
      "part of --merge was refused); 2 a usage error (a plugin none of whose converters verify can\n"
      "judge among them).\n",
      stdout);
}

// A whole number from low to high, decimal digits only.
bool ParseWhole(const std::string& text, uint64_t low, uint64_t high, uint64_t* value) {
  // strtoull by itself skips leading blanks and takes a sign, and would turn "-1" into 2^64-1, a
  // valid seed. Asking for a digit first shuts these out, and the empty text too, whose text[0] is
  // the terminating zero.
  if (text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  // strtoull sets errno on failure but does not clear it on success, so a value left by an earlier
  // call would otherwise refuse a good number.
  errno = 0;
  const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
  // The errno test matters most where high is UINT64_MAX: 18446744073709551616 comes back as
  // 2^64-1, which is within the bounds, and only ERANGE tells that it overflowed. The test of end
  // refuses trailing characters, as in "12x". *value is written on success alone, so a refused
  // text leaves the caller's default as it was.
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// K/N into the plan's shard.
bool ParseShard(const std::string& text, RunPlan& plan) {
  // Only the first slash splits the text. In "1/2/3" the second part is "2/3", which ParseWhole
  // refuses at its slash; "/4" and "3/" are refused for their missing half.
  const std::size_t slash = text.find('/');
  uint64_t k = 0, n = 0;
  if (slash == std::string::npos || slash == 0 || slash + 1 == text.size() ||
      !ParseWhole(text.substr(0, slash), 1, 10000, &k) || !ParseWhole(text.substr(slash + 1), 1, 10000, &n) || k > n)
    return false;
  // The command line counts shards from 1, the plan from 0: 3/8 becomes shard 2 of 8. Both fields
  // are set only once the whole text has passed.
  plan.shard = uint32_t(k - 1);
  plan.shards = uint32_t(n);
  return true;
}

// The options as typed, before any check. An empty text or list stands for an option that was not
// given; the defaults, and the tests of --list and --merge for options that do not go with them,
// rest on this.
struct Options {
  std::string count, seed, workers, timeLimit, shard, digits;
  bool merge = false, list = false;
  std::vector<std::string> routines, plugins;
  // The order is shared with two places in RunVerify that use the index: the options that fill
  // each path, and the array of writers. Changing it here alone would write CSV into the JSON
  // file, for instance.
  ResultOutput outputs[4] = {{"--json", {}, {}}, {"--csv", {}, {}}, {"--svg", {}, {}}, {"--markdown", {}, {}}};
};

// The rows at the counts of --digits when it is given; Proceed, or 2 after a usage error.
int UseDigitList(const CommandLineSpec& spec, const std::string& digits, RunPlan& plan) {
  // Without the option the plan keeps the counts and rows it was made with.
  if (digits.empty()) return Proceed;
  // The list's limit in the command line and the plan's own limit have to agree, so that a full
  // list that parses also fits the plan; a change to one of them stops the build here.
  static_assert(DigitListMax == DigitCountMax);
  DigitList list;
  if (const int status = ParseDigitList(spec, digits, list); status != Proceed) return status;
  UseListedCounts(CountsOf(list.counts, list.size), plan);
  return Proceed;
}

// The plan and the worker count of the options, the rows to come; returns Proceed, or 2 after a
// usage error.
int MakePlan(const CommandLineSpec& spec, const Options& options, RunPlan& plan, int& workers) {
  uint64_t whole = 0;
  // An absent option skips the parse and leaves the plan's own default. The number goes straight
  // into the plan, which is harmless on a refused text because ParseWhole then writes nothing.
  if (!options.count.empty() && !ParseWhole(options.count, 1, 1000000000, &plan.count))
    return UsageError(spec, "--count takes a whole number from 1 to 1000000000, not", options.count.c_str());
  if (!options.seed.empty() && !ParseWhole(options.seed, 0, UINT64_MAX, &plan.seed))
    return UsageError(spec, "--seed takes a whole number from 0 to 18446744073709551615, not",
                      options.seed.c_str());
  // 0 means that no number was asked for. RunVerify replaces it by the number of usable
  // processors, which is why the option itself starts at 1.
  workers = 0;
  if (!options.workers.empty()) {
    if (!ParseWhole(options.workers, 1, WorkersMax, &whole))
      return UsageError(spec, "--workers takes a whole number from 1 to 1024, not", options.workers.c_str());
    workers = int(whole);
  }
  if (!options.shard.empty() && !ParseShard(options.shard, plan))
    return UsageError(spec, "--shard takes K/N, two whole numbers with 1 <= K <= N <= 10000, not",
                      options.shard.c_str());
  if (const int status = UseDigitList(spec, options.digits, plan); status != Proceed) return status;
  // Checks here only what the name itself tells. Whether a plugin:CONVERTER matches a converter is
  // not known until the plugins' rows are in the plan, so SelectRows answers that later.
  for (const std::string& name : options.routines) {
    if (!RoutineNamed(name.c_str()))
      return UsageError(spec,
                        "--routine takes all, str, str-real10, str-beyond, str-real8, strexact, strexact-real10, "
                        "strexact-real8, strexact-real4, strshortest, strshortest-real10, strshortest-real8, "
                        "strshortest-real4, r8tostr, floattostr, printf, plugin or plugin:CONVERTER, not",
                        name.c_str());
    if (NamesPluginRows(name.c_str()) && options.plugins.empty())
      return UsageError(spec, "which plugin? give --plugin PATH for --routine", name.c_str());
  }
  return CheckResultOutputs(spec, options.outputs);
}

// The rows --routine selects, the default ones without it; the plugins' rows unless a --routine
// names some of them. Returns Proceed, or 2 after a usage error (plugin:CONVERTER that no row
// answers to).
int SelectRows(const CommandLineSpec& spec, const Options& options, RunPlan& plan) {
  bool pluginRowNamed = false;
  for (const std::string& name : options.routines) {
    bool found = false;
    for (int r = 0; r < plan.rowCount; ++r) {
      const bool selects = Selects(name.c_str(), plan.rows[r]);
      // Adds to what earlier names selected instead of replacing it, so --routine str --routine
      // printf gives the rows of both, and a row named twice is still selected once.
      plan.selected[r] = plan.selected[r] || selects;
      found = found || selects;
    }
    // Looks at the rows this one name found, not at the whole selection: a plugin:CONVERTER
    // without a row is refused even when another --routine did select some.
    if (NamesPluginRows(name.c_str()) && !found)
      return UsageError(spec, "no plugin given has a converter that verify judges for --routine", name.c_str());
    pluginRowNamed = pluginRowNamed || NamesPluginRows(name.c_str());
  }
  // Runs after all the names because pluginRowNamed has to be final. With a plugin given,
  // --routine printf selects the printf rows and, through this loop, every plugin row; --routine
  // plugin:X sets the flag, and the other converters stay out. Without any --routine each row's
  // byDefault decides, for plugin rows as well.
  for (int r = 0; r < plan.rowCount; ++r) {
    if (options.routines.empty()) plan.selected[r] = plan.rows[r].byDefault;
    else if (plan.rows[r].kind == RowKind::Plugin && !pluginRowNamed) plan.selected[r] = true;
  }
  return Proceed;
}

}  // namespace

}  // namespace floatbench::verify

namespace floatbench {

// Failures before the results exist return at once. Later ones, in writing the table or a file or
// in the control, only set the status to 1, so that the outputs still to come are written all the
// same.
int RunVerify(int argc, char** argv, const BuildInfo& build) {
  using namespace verify;
  Options options;
  // The specs hold the addresses of the members of options, which parsing fills through them;
  // options therefore has to be declared first and stay in place while they are used.
  const OptionSpec optionSpecs[] = {
      ValueOption("--count", &options.count),
      ValueOption("--seed", &options.seed),
      ListOption("--routine", &options.routines),
      ValueOption("--workers", &options.workers),
      ListOption("--plugin", &options.plugins),
      ValueOption("--shard", &options.shard),
      ValueOption("--digits", &options.digits),
      FlagOption("--merge", &options.merge),
      FlagOption("--list", &options.list),
      ValueOption("--time-limit", &options.timeLimit),
      ValueOption("--json", &options.outputs[0].path),
      ValueOption("--csv", &options.outputs[1].path),
      ValueOption("--svg", &options.outputs[2].path),
      ValueOption("--markdown", &options.outputs[3].path),
  };
  const CommandLineSpec spec{"verify", UsageText, PrintHelp, optionSpecs, Arguments::Values};
  std::vector<std::string> arguments;
  if (const int status = ParseCommandLine(spec, argc, argv, arguments); status != Proceed)
    return status;
  // Values are the part files of --merge; without it verify takes options only.
  if (!options.merge && !arguments.empty())
    return UsageError(spec, "stray argument", arguments[0].c_str(), ": verify takes options only");
  RunPlan plan;
  plan.version = build.version;
  // Comes before the branch for --merge, so the two given together are refused here, by the same
  // test that refuses the options of a run.
  if (options.list) {
    const bool alone = options.count.empty() && options.seed.empty() && options.workers.empty() &&
                       options.shard.empty() && !options.merge && options.routines.empty() &&
                       options.timeLimit.empty() && arguments.empty();
    bool noFile = true;
    for (const ResultOutput& output : options.outputs) noFile = noFile && output.path.empty();
    if (!alone || !noFile)
      return UsageError(spec, "--list takes no other option but --digits and --plugin: it converts nothing");
    // The digit counts go into the plan before the plugins' rows, because a converter that takes
    // the count gets a row at each of them. Nothing is selected afterwards: PrintRoutineList asks
    // Selects for each name itself and does not look at plan.selected.
    if (const int status = UseDigitList(spec, options.digits, plan); status != Proceed) return status;
    if (const int status = AddPluginRows(spec, options.plugins, plan); status != Proceed) return status;
    return PrintRoutineList(plan);
  }
  int workerCount = 0;
  if (options.merge) {
    // The parts say what the run was: no option of a run goes with them.
    for (const char* given : {options.count.empty() ? nullptr : "--count", options.seed.empty() ? nullptr : "--seed",
                              options.workers.empty() ? nullptr : "--workers",
                              options.shard.empty() ? nullptr : "--shard",
                              options.digits.empty() ? nullptr : "--digits",
                              options.routines.empty() ? nullptr : "--routine",
                              options.plugins.empty() ? nullptr : "--plugin",
                              options.timeLimit.empty() ? nullptr : "--time-limit"})
      if (given != nullptr) return UsageError(spec, "--merge takes part files and result files only, not", given);
    if (arguments.empty()) return UsageError(spec, "--merge takes the part files of a run; none given");
    if (const int status = CheckResultOutputs(spec, options.outputs); status != Proceed) return status;
  } else {
    // The order matters. MakePlan puts the counts of --digits into the plan, AddPluginRows makes
    // rows at those counts, and SelectRows can match plugin:CONVERTER only once these rows exist;
    // run earlier, it would refuse a good name as a usage error.
    if (const int status = MakePlan(spec, options, plan, workerCount); status != Proceed) return status;
    if (!KeepResultsFromPlugins("verify", options.outputs, options.plugins)) return 1;
    if (const int status = SetTimeLimit(spec, options.timeLimit); status != Proceed) return status;
    if (const int status = AddPluginRows(spec, options.plugins, plan); status != Proceed) return status;
    if (const int status = SelectRows(spec, options, plan); status != Proceed) return status;
  }

  // Every file is made before the run, so that a bad path costs no run; one that is standard
  // output sends the table to standard error.
  if (!OpenResultOutputs("verify", options.outputs)) return 1;
  std::FILE* const table = ResultsOnStandardOutput(options.outputs) ? stderr : stdout;
  if (!options.merge) {
    uint64_t first, end;
    PlanRange(plan, &first, &end);
    // Resolves the default first and then caps it, so that no worker is left without an input: 3
    // inputs on 8 processors give 3 workers. A shard with an empty slice gives 0, and then no
    // worker is started below. The cast cannot overflow, as it is reached only when the difference
    // is smaller than an int.
    if (workerCount == 0) workerCount = UsableProcessors();
    if (uint64_t(workerCount) > end - first) workerCount = int(end - first);
  }
  // WriteJson is handed only the stream, the plan and the tallies, so the context has to be filled
  // before the writers run. The worker count is the capped one, or 0 for a merge, which starts
  // none.
  if (!options.outputs[0].path.empty()) {  // the JSON file's context; the counter takes 100 ms
    GatherRunContext(build, Context);
    Context.tscGigahertz = MeasureTscGigahertz();
    Context.workers = workerCount;
    Context.routines = options.routines;
    Context.plugins = options.plugins;
    Context.json = options.outputs[0].path;
    Context.csv = options.outputs[1].path;
    Context.svg = options.outputs[2].path;
  }
  // Static storage starts out as zeros and keeps the array off the stack. The zeros count when an
  // empty shard runs no worker: its table and part file then show rows with nothing judged.
  static Tally tallies[RowsMax];
  // A merge brings its own rows: MergeParts is given the plan as well as the tallies, and from
  // here on the two courses are the same.
  if (options.merge) {
    if (!MergeParts(arguments, plan, tallies)) return 1;
  } else if (workerCount > 0 && !RunWorkers(plan, workerCount, tallies)) {
    return 1;
  }
  PrintTable(table, plan, tallies);
  int status = FinishTableStream("verify", table) ? 0 : 1;
  // Indexed like options.outputs: writer i gets the stream of output i, so both lists keep the
  // order JSON, CSV, SVG, Markdown.
  void (*const writers[])(std::FILE*, const RunPlan&, const Tally*) = {WriteJson, WriteCsv, WriteSvg, WriteMarkdown};
  if (!WriteResultOutputs(options.outputs, [&](std::size_t i, std::FILE* stream) { writers[i](stream, plan, tallies); }))
    status = 1;
  // The control by its kind: a merged run's rows stand in the parts' order.
  for (int r = 0; r < plan.rowCount; ++r) {
    const Tally& control = tallies[r];
    // The control prints with the same kind of exact conversion that the judging relies on, so a
    // single text that is not correct puts every figure in doubt. A row that was not selected is
    // passed over, and one without texts passes, 0 being equal to 0. The check comes after the
    // outputs, so the figures are there to look at.
    if (plan.selected[r] && plan.rows[r].kind == RowKind::Printf && control.correct != control.texts) {
      BeginMessage("verify");
      std::fputs("the printf control is not exact: the reference is broken\n", stderr);
      status = 1;
    }
  }
  return status;
}

}  // namespace floatbench
