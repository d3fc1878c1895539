// `floatbench compare`: its command line, its help, and the run: the measurement of the sets
// asked for, then the table and the files.
#include "compare/compare.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

#include "measure/counter_clock.h"
#include "output/message.h"
#include "cli/digit_list.h"
#include "cli/options.h"
#include "output/result_file.h"
#include "output/result_outputs.h"
#include "compare/measurement.h"
#include "compare/output.h"
#include "compare/plugin_rows.h"
#include "cli/plugin_loading.h"
#include "compare/results.h"

namespace floatbench::compare {

namespace {

// A macro rather than a constant, because only literals join when they stand side by side:
// UsageText appends its last line to the same text that UsageLine holds alone. It is undefined
// right after the two, so the name goes no further.
#define COMPARE_USAGE_LINE                                                                         \
  "usage: floatbench compare [--inputs SET|FILE] [--type TYPE] [--digits LIST]\n"                  \
  "                          [--filter REGEX] [--repetitions N] [--plugin PATH] [--json FILE]\n"  \
  "                          [--csv FILE] [--svg FILE] [--markdown FILE]\n"                         \
  "       floatbench compare --list [--digits LIST] [--plugin PATH]\n"
constexpr const char* UsageLine = COMPARE_USAGE_LINE;
// RunCompare hands this one to the command-line spec, while PrintHelp starts with UsageLine, where
// a pointer to --help would be pointless.
constexpr const char* UsageText = COMPARE_USAGE_LINE "(floatbench compare --help tells more)\n";
#undef COMPARE_USAGE_LINE

// The text from column `indent` on, broken at blanks before column 92.
void PrintWrapped(const char* text, int indent) {
  // The last usable column: a broken line ends at column 91 at the latest, its indent included.
  // For the indent of 13 that PrintHelp passes, 78 characters of text remain per line.
  constexpr int Width = 92 - 1;
  const int room = Width - indent;
  // The caller has already placed the cursor at `indent`, so the first line gets no blanks here.
  // What fits in the room falls through to the last printf, an empty text included.
  while (static_cast<int>(std::strlen(text)) > room) {
    // The search starts at text[room], which exists because the text is longer than room. A blank
    // exactly there still gives a full line of room characters, since the blank itself is not
    // printed.
    int cut = room;
    while (cut > 0 && text[cut] != ' ') --cut;
    // No blank to break at within the room: the rest is printed whole and overlong. Going on with
    // a cut of 0 would print empty lines and eat the text one character at a time.
    if (cut == 0) break;
    // Prints the first `cut` characters, then starts the next line with `indent` blanks, made by
    // padding an empty string to that width.
    std::printf("%.*s\n%*s", cut, text, indent, "");
    // Steps over the blank that the line break replaces, so the next line starts with its word.
    text += cut + 1;
  }
  std::printf("%s\n", text);
}

void PrintHelp() {
  // Written with fputs since it is plain text; the long text after it is a printf format.
  std::fputs(UsageLine, stdout);
  // Each percent sign meant for the reader is doubled here, "%%7f" printing as %7f. The single
  // ones take the arguments at the end in order: samples, calls per sample, the most values of a
  // FILE and the most repetitions. A figure added to the text needs its argument at the same place
  // in that list.
  std::printf(
      "\n"
      "Times every routine beside the C runtime's snprintf, std::to_chars and, where the build\n"
      "found them, {fmt}, double-conversion, Dragonbox and abseil, in groups of rows that write\n"
      "the same significant digits of the same values, and prints a table per input set. Before\n"
      "a row is timed, it converts each value of the set once and every text is judged against\n"
      "the correctly rounded one (ties to even, from an exact conversion), so that its accuracy\n"
      "stands beside its speed. Each row is timed with the report's measurement block: %u\n"
      "samples of %d calls, one call per value of the set, taken in rounds over all rows so that\n"
      "every row meets the same slow and fast spells of the processor.\n"
      "\n"
      "groups (each row writes as many significant digits as its group says; d digits for each\n"
      "count d of --digits, by default 7, 15, 17, 18, 19 on REAL8 and 18, 19 on REAL10):\n"
      "  d digits                   REAL8 values: Str$ and StrExact with the format of d (\"%%7f\",\n"
      "                             \"%%Ff\": 1 to 9 as digits, 10 to 19 as A to J; their REAL10\n"
      "                             rows, up to 15 digits, take the same values widened),\n"
      "                             StrExact fast (its typed entries StrExactReal8,\n"
      "                             StrExactReal10), FloatToStr (7), R8ToStr (15), snprintf\n"
      "                             \"%%.{d-1}e\", std::to_chars scientific d-1, {fmt}\n"
      "                             \"{:.{d-1}e}\", double-conversion ToPrecision(d),\n"
      "                             absl::SNPrintF \"%%.{d-1}e\", absl::StrCat (6)\n"
      "  shortest                   the fewest digits that read back as the same REAL8:\n"
      "                             StrShortest, std::to_chars, {fmt} \"{}\",\n"
      "                             double-conversion ToShortest, Dragonbox to_chars\n"
      "  integers                   int32 values: dwtoa, snprintf \"%%d\", std::to_chars\n"
      "  d digits, x87 extended     REAL10 values: Str$, StrExact and StrExact fast with the\n"
      "                             format of d, against the peers that take a long double:\n"
      "                             snprintf \"%%.{d-1}Le\", std::to_chars, {fmt},\n"
      "                             absl::SNPrintF \"%%.{d-1}Le\"\n"
      "  shortest, x87 extended     the fewest digits that read back as the same REAL10:\n"
      "                             StrShortest, std::to_chars, {fmt} \"{}\" on a long double\n"
      "  d digits, REAL4            REAL4 values, for the counts up to 9 (by default 6 and 9):\n"
      "                             Str$, StrExact and StrExact fast (StrExactReal4) with the\n"
      "                             format of d, std::to_chars scientific d-1 and {fmt}\n"
      "                             \"{:.{d-1}e}\" on the float, snprintf \"%%.{d-1}e\",\n"
      "                             double-conversion ToPrecision(d) and absl::StrCat (6) on it\n"
      "                             widened to a double\n"
      "  shortest, REAL4            the fewest digits that read back as the same REAL4:\n"
      "                             StrShortest, std::to_chars, {fmt} \"{}\",\n"
      "                             double-conversion ToShortestSingle, Dragonbox to_chars\n"
      "\n"
      "options:\n"
      "  --inputs SET   pi, random, magnitudes, decimals, extended, ties or near-ties, or all (the\n"
      "                 default): each set in turn; any other value is a FILE of your own values\n"
      "  --inputs FILE  one value per line (LF or CR LF), as floatbench convert reads them: a\n"
      "                 decimal number rounded to the type, or exact bits as 0x and hex digits;\n"
      "                 finite values only, at most %u, repeated to fill the set; ./pi reads a\n"
      "                 file called pi\n"
      "  --type TYPE    what each line of the FILE is: real8 (the default; the REAL8 groups, and\n"
      "                 the x87 groups on the same values), real10 (the x87 groups), real4 (the\n"
      "                 REAL4 groups) or int32 (the integers)\n"
      "  --digits LIST  the digit counts of the groups: 1 to 19, separated by commas, each once,\n"
      "                 such as 7,10,12; the REAL8 and the REAL10 groups of those counts, and the\n"
      "                 REAL4 groups of those up to 9, stand in place of the default ones, in\n"
      "                 increasing count. Rows at the default counts (7, 15, 17, 18, 19; 18 and\n"
      "                 19 for the long double peers; 6 and 9 for REAL4) time loops made for\n"
      "                 their count; at any other count the count is passed to the routine at\n"
      "                 run time, read from the row once before the timed loop\n"
      "  --filter REGEX only the rows whose name the regular expression (ECMAScript) finds in;\n"
      "                 each group's snprintf row is timed with them, for the ratios\n"
      "  --repetitions N  repeat the whole measurement N times (1 to %u, default 1) and show per\n"
      "                 row the mean of the robust figures, their standard deviation and the 95 %%\n"
      "                 interval of that mean (Student's t)\n"
      "  --plugin PATH  also time the converters of the plugin (a shared library; see floatbench\n"
      "                 plugins), each in every group whose job it does: REAL8, REAL10 or REAL4\n"
      "                 values at the group's digit count (one that writes a count --digits did\n"
      "                 not name adds that group; one that takes the count joins each such\n"
      "                 group), REAL8, REAL10 or REAL4 shortest texts, int32 digits; rows\n"
      "                 \"plugin NAME/CONVERTER\".\n"
      "                 Before anything is timed, each converts the set's values once in a child\n"
      "                 process, every call checked (its buffer's bounds, its length, the x87\n"
      "                 and SSE state); one that breaks that or crashes ends the command. Given\n"
      "                 again, it adds a plugin (at most 16)\n"
      "  --time-limit S a plugin's call, or a round of a plugin row's timed samples, that lasts\n"
      "                 longer than S seconds (default 10) ends the command with a message\n"
      "                 naming plugin and converter\n"
      "  --json FILE    also write the figures and the run's context (date, version and commit,\n"
      "                 compiler and flags, processor, counter frequency, kernel, whether the\n"
      "                 raised priority was granted, the options) to FILE as JSON\n"
      "  --csv FILE     also write them to FILE as CSV, a record per set and row (CR LF ends); a\n"
      "                 run of ties or near-ties adds the column group_inputs, the values of the\n"
      "                 record's group\n"
      "  --svg FILE     also draw them in FILE as an SVG chart, a bar per row and set\n"
      "  --markdown FILE  also write the tables to FILE as GitHub-flavoured Markdown, a table per\n"
      "                 set and group, ready to paste into a pull request\n"
      "                 Each FILE is written once the run is complete, so a run that fails or is\n"
      "                 interrupted leaves it as it was; one that cannot be created stops the\n"
      "                 command before it measures. \"-\" is standard output: the table then goes\n"
      "                 to standard error, as it does for any FILE that is standard output. Two\n"
      "                 options cannot name the same file, nor one the FILE of --inputs. A\n"
      "                 symbolic link is written through to its file, which keeps its mode; a\n"
      "                 FILE that has other hard links gets a new file of its own, the other\n"
      "                 names keep the old one. With --plugin no FILE may be standard output.\n"
      "  --list         print every row of this build (with --plugin, the plugins' rows too) under\n"
      "                 its group, the groups of --digits, and measure nothing: the names\n"
      "                 --filter matches\n"
      "  -h, --help     this help\n"
      "\n"
      "input sets, the same values for every row (of a group, for ties and near-ties, whose values\n"
      "are drawn for each group's type and digit count, judged and timed group by group):\n",
      SampleCount, CallsPerSample, InputCount, RepetitionsMax);
  // Names and descriptions come from SetInfo, the same source ChooseSets matches against, so the
  // help lists the names that --inputs accepts.
  for (uint32_t s = 0; s < BuiltInSetCount; ++s) {
    const InputSetInfo& set = SetInfo(static_cast<InputSet>(s));
    std::printf("  %-10s ", set.name);
    // The 13 is the width of what the line before printed: two blanks, the name padded to ten, one
    // blank. A set name longer than ten characters would push its first line out of step with the
    // wrapped ones.
    PrintWrapped(set.description, 13);
  }
  std::printf(
      "\n"
      "figures, per call:\n"
      "  cycles   time-stamp counter ticks: the robust figure of the samples, as in the report\n"
      "           (\"*\": it rests on fewer than 390 accepted samples; \"~\": none was accepted, as\n"
      "           on a host too busy to time, and the median stands in)\n"
      "  median   the median sample\n"
      "  minimum  the smallest sample. Each sample is the ticks of the calls less those of an\n"
      "           empty calibration loop, whose own time varies from sample to sample, so a\n"
      "           minimum can lie below the routine's true cost and, for a fast routine, below\n"
      "           zero: that is the calibration's spread. The robust figure never rests on the\n"
      "           ten smallest samples.\n"
      "  ns       cycles over the counter's frequency, measured against CLOCK_MONOTONIC\n"
      "  correct  the share of the row's texts with the right digits: the correctly rounded ones;\n"
      "           for shortest rows, the fewest that read back, correctly rounded; for integers,\n"
      "           all of them. A text with trailing zeros left out is right.\n"
      "  worst    the row's largest error on the set, in units of the last digit; \"far off\" (its\n"
      "           sign, digit count or magnitude is wrong) or \"not a number\" (not a decimal text)\n"
      "  fallbacks  StrExact's texts on the set that took its exact big-integer path (values too\n"
      "           close to a rounding boundary for its fast path); \"-\" for the other rows\n"
      "  ratio    cycles over those of the group's snprintf row: below 1 is faster\n"
      "  Every call also pays the step to the next value, timed alone and shown per set (the\n"
      "  index step); the figures include it.\n"
      "\n"
      "exit status: 0 done; 1 the FILE of --inputs could not be read or holds a bad line, a plugin\n"
      "could not be loaded or broke its contract, or the table or a FILE could not be written; 2 a\n"
      "usage error, among them an --inputs that is neither a set nor a file. A plugin's converter\n"
      "that crashes in the check before the timing ends the check's child process, and the command\n"
      "with 1; one that crashes in a timed call ends the command by the crash's signal (139 in a\n"
      "shell for a segmentation fault). On Windows the check runs in the program itself, and a\n"
      "crash there ends it with the exception's code (0xC0000005 an access violation).\n");
}

// Only worded into the message of ChooseSets, which itself compares with SetInfo's names and
// "all". A set added or renamed has to be entered here by hand.
const char* const SetNames = "pi, random, magnitudes, decimals, extended, ties, near-ties, all";

// Reads a whole decimal number between low and high, both included. The range is tested last, so
// *count is already overwritten when a number such as 0 fails it; the caller must drop the count
// when the result is false.
bool ReadCount(const std::string& text, uint32_t low, uint32_t high, uint32_t* count) {
  // Digits alone pass, which shuts out the signs and leading blanks that stoul would take. With
  // nine digits at most the number stays below 1000000000, so it fits even a 32-bit unsigned long:
  // stoul cannot throw and the cast to uint32_t loses nothing.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const unsigned long value = std::stoul(text);
  *count = static_cast<uint32_t>(value);
  return value >= low && value <= high;
}

// --list: each group, then the names of its rows; a group without rows is left out.
int PrintRowList(const GroupTable& groups, const RowTable& table) {
  std::fputs("the rows of this build under their groups (--filter REGEX matches the row names):\n", stdout);
  // Goes through the whole table for each group, so the rows of one group need not lie together;
  // plugin rows added later still appear under their group.
  for (uint32_t g = 0; g < groups.count; ++g) {
    bool named = false;
    for (uint32_t row = 0; row < table.count; ++row) {
      if (table.rows[row].group != g) continue;
      // The heading waits for the group's first row, which is how a group without rows leaves no
      // trace.
      if (!named) std::printf("\n%s (%s values)\n", groups[g].name, ValueTypeName(groups[g].values));
      named = true;
      std::printf("  %s\n", table.rows[row].routine);
    }
  }
  // The flush forces the buffered list out, so a full disk or a closed output shows here and not
  // after the exit status is settled. ferror catches a write that failed earlier, when the buffer
  // emptied itself on the way.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    BeginMessage("compare");
    std::fprintf(stderr, "cannot write the list to standard output: %s\n", std::strerror(errno));
    return 1;
  }
  // Goes to standard error, so that standard output holds the list alone, and it does not alter
  // the exit status.
  if (const char* missing = MissingPeers()) {
    BeginMessage("compare");
    std::fprintf(stderr, "%s\n", missing);
  }
  return 0;
}

// The sets of --inputs into `wanted`; Proceed, or an exit status after a message.
int ChooseSets(const CommandLineSpec& spec, const RunOptions& options, bool* wanted) {
  // RunCompare has replaced a missing --inputs by "all" before this call. An empty string would
  // match no set and be looked up as a file.
  if (options.inputs == "all") {
    for (uint32_t s = 0; s < BuiltInSetCount; ++s) wanted[s] = true;
    return options.type.empty() ? Proceed : UsageError(spec, "--type applies to --inputs FILE only");
  }
  // Set names are compared before the file system is asked, so `pi` is the set even where a file
  // of that name exists; ./pi matches no set and reaches the file.
  for (uint32_t s = 0; s < BuiltInSetCount; ++s)
    if (options.inputs == SetInfo(static_cast<InputSet>(s)).name) {
      wanted[s] = true;
      return options.type.empty() ? Proceed : UsageError(spec, "--type applies to --inputs FILE only");
    }
  // An absent --type and an explicit real8 both keep this value; any other word ends in the usage
  // error below.
  ValueType type = ValueType::Real8;
  if (options.type == "real10") type = ValueType::Real10;
  else if (options.type == "real4") type = ValueType::Real4;
  else if (options.type == "int32") type = ValueType::Int32;
  else if (!options.type.empty() && options.type != "real8")
    return UsageError(spec, "--type takes real8, real10, real4 or int32, not", options.type.c_str());
  // A name that is no set and no file is most likely a set misspelt.
  struct stat file;
  // Only a path that does not exist is taken for a misspelling. Other failures of stat, such as a
  // directory that may not be searched, go on to ReadInputFile.
  if (stat(options.inputs.c_str(), &file) != 0 && errno == ENOENT) {
    const std::string problem = std::string("--inputs takes ") + SetNames + " or a file, not";
    return UsageError(spec, problem.c_str(), options.inputs.c_str(), ": no such set or file");
  }
  for (const std::string* result : {&options.json, &options.csv, &options.svg})
    if (!result->empty() && SameResultTarget(result->c_str(), options.inputs.c_str()))
      return UsageError(spec, "a result file cannot be the file of --inputs", result->c_str());
  // A FILE that cannot be read or holds a bad line ends the command with 1, not with the status of
  // a usage error. The set is marked as wanted only once its values are loaded.
  if (!ReadInputFile(options.inputs.c_str(), type)) return 1;
  wanted[FileInputs] = true;
  return Proceed;
}

// The rows of --filter into `chosen`, with the snprintf row of each group that has one.
int ChooseRows(const CommandLineSpec& spec, const RowTable& table, const std::string& filter, bool* chosen) {
  // Writes chosen[0] to chosen[table.count - 1] and nothing beyond, here as in the loop further
  // down; the caller's array is not initialised, so nothing may read past the table's count.
  if (filter.empty()) {
    for (uint32_t row = 0; row < table.count; ++row) chosen[row] = true;
    return Proceed;
  }
  std::regex pattern;
  // std::regex reports a malformed pattern by throwing; it is turned into a usage error that
  // quotes the pattern and the library's own explanation.
  try {
    pattern = std::regex(filter, std::regex::ECMAScript);
  } catch (const std::regex_error& error) {
    const std::string detail = std::string(": ") + error.what();
    return UsageError(spec, "--filter takes a regular expression, not", filter.c_str(), detail.c_str());
  }
  bool any = false;
  bool groupChosen[GroupsMax] = {};
  for (uint32_t row = 0; row < table.count; ++row) {
    // A search, not a match of the whole name: the pattern may hit any part of it, and a filter
    // that means the full name needs ^ and $.
    chosen[row] = std::regex_search(table.rows[row].routine, pattern);
    any |= chosen[row];
    // Remembers which groups have a row found by the pattern itself. The snprintf rows are added
    // from this afterwards, so they cannot bring in further groups.
    groupChosen[table.rows[row].group] |= chosen[row];
  }
  // Tested before the snprintf rows are added, so a pattern that finds nothing is an error and
  // never a run of reference rows alone.
  if (!any) {
    // Rows this build left out may be what the filter was meant for.
    const char* missing = MissingPeers();
    const std::string detail = missing == nullptr ? std::string() : std::string("; ") + missing + " of this build";
    return UsageError(spec, "--filter finds no row name in", filter.c_str(), detail.c_str());
  }
  // ReferenceRow answers table.count for a group without a reference row, an index that must not
  // be used. Where there is one, it joins even if the pattern missed it, since the ratio column
  // divides by its cycles: a filter that finds only dwtoa times the snprintf row of the integers
  // too.
  for (uint32_t g = 0; g < GroupsMax; ++g)
    if (groupChosen[g] && ReferenceRow(table, static_cast<Group>(g)) != table.count)
      chosen[ReferenceRow(table, static_cast<Group>(g))] = true;
  return Proceed;
}

// run.selected[set][row] for the wanted sets: the chosen rows whose group takes the set's values.
bool SelectRows(Run& run, const bool* wanted, const bool* chosen) {
  bool any = false;
  for (uint32_t s = 0; s < InputSetCount; ++s) {
    // The flags of a set that is not wanted are left unwritten; RunCompare passes over the same
    // sets when it measures.
    if (!wanted[s]) continue;
    for (uint32_t row = 0; row < run.table.count; ++row) {
      const GroupInfo& group = run.group(run.row(row).group);
      // The digit count is asked for beside the value type because ties and near-ties are drawn
      // for each group's own count, so whether a set feeds a group can depend on both.
      run.selected[s][row] = chosen[row] && FeedsGroup(static_cast<InputSet>(s), group.values, group.digits);
      any |= run.selected[s][row];
    }
  }
  // False when filter and sets have nothing in common, for example a FILE of int32 values with a
  // filter that finds only Str$. The caller makes that a usage error, since the run would have
  // nothing to time.
  return any;
}

}  // namespace

}  // namespace floatbench::compare

namespace floatbench {

// Runs in a fixed order: parse, build groups and rows, leave early for --list, check the options,
// add the plugins' rows, choose rows and sets, open the outputs, check the plugins, measure,
// write. The cheap refusals come before the costly steps, and each step relies on what the earlier
// ones put into `run`. A failing step returns its exit status at once; once measuring is done,
// failures only set the status, so the remaining output still gets written.
int RunCompare(int argc, char** argv, const BuildInfo& build) {
  using namespace compare;
  // The run's figures are large: static storage, not the stack.
  static Run run;
  RunOptions options;
  // Both stay text until their own checks, so that an empty string can mean "not given" and a bad
  // value can be quoted back.
  std::string repetitions, timeLimit;
  bool list = false;
  // Tied by position to `writers` and to the outputs[i].path entries of the option table: entry 1
  // is --csv and WriteCsv in all three. A new format has to take the same index in each, and a
  // place in the test that --list stands alone.
  ResultOutput outputs[] = {{"--json", {}, {}}, {"--csv", {}, {}}, {"--svg", {}, {}}, {"--markdown", {}, {}}};
  void (*const writers[])(std::FILE*, const Run&) = {WriteJson, WriteCsv, WriteSvg, WriteMarkdown};
  const OptionSpec optionSpecs[] = {
      ValueOption("--inputs", &options.inputs), ValueOption("--type", &options.type),
      ValueOption("--digits", &options.digits),
      ValueOption("--filter", &options.filter), ValueOption("--repetitions", &repetitions),
      ListOption("--plugin", &options.plugins), ValueOption("--time-limit", &timeLimit),
      ValueOption("--json", &outputs[0].path),  ValueOption("--csv", &outputs[1].path),
      ValueOption("--svg", &outputs[2].path),   ValueOption("--markdown", &outputs[3].path),
      FlagOption("--list", &list),
  };
  const CommandLineSpec spec{"compare", UsageText, PrintHelp, optionSpecs, Arguments::None};
  std::vector<std::string> arguments;
  // Proceed is the one status that lets the command go on; any other is the exit status itself.
  // The checks further down follow the same convention.
  if (const int status = ParseCommandLine(spec, argc, argv, arguments); status != Proceed)
    return status;
  DigitCounts counts = DefaultCounts;
  if (!options.digits.empty()) {
    DigitList named;
    if (const int status = ParseDigitList(spec, options.digits, named); status != Proceed) return status;
    counts = DigitCountsOf(named);
  }
  // RowsOf builds on the finished groups, and AddPluginRows later extends both, as a plugin's
  // converter may write a digit count that has no group yet.
  run.groups = GroupsOf(counts);
  run.table = RowsOf(run.groups);
  // Handled before any output is opened, input read or clock measured, so listing has no side
  // effect on files.
  if (list) {
    // Relies on options.inputs still being empty when --inputs was not given, which is why its
    // default is filled in only further down.
    const bool alone = options.inputs.empty() && options.type.empty() && options.filter.empty() &&
                       repetitions.empty() && timeLimit.empty() && outputs[0].path.empty() &&
                       outputs[1].path.empty() && outputs[2].path.empty() && outputs[3].path.empty();
    if (!alone) return UsageError(spec, "--list takes no other option but --digits and --plugin: it measures nothing");
    // The plugins' rows are needed here as well, since --filter matches their names too.
    if (const int status = AddPluginRows(spec, options.plugins, counts, run.groups, run.table); status != Proceed)
      return status;
    return PrintRowList(run.groups, run.table);
  }
  // Without the option, options.repetitions keeps the default it was built with.
  if (!repetitions.empty() && !ReadCount(repetitions, 1, RepetitionsMax, &options.repetitions)) {
    const std::string problem = "--repetitions takes a count from 1 to " + std::to_string(RepetitionsMax) + ", not";
    return UsageError(spec, problem.c_str(), repetitions.c_str());
  }
  run.repetitions = options.repetitions;
  if (const int status = CheckResultOutputs(spec, outputs); status != Proceed) return status;
  options.json = outputs[0].path;
  options.csv = outputs[1].path;
  options.svg = outputs[2].path;
  const bool toStandardOutput = ResultsOnStandardOutput(outputs);
  // Where the results go is settled before AddPluginRows brings in the plugins; a conflict between
  // the two ends the command with 1.
  if (!KeepResultsFromPlugins("compare", outputs, options.plugins)) return 1;
  if (const int status = SetTimeLimit(spec, timeLimit); status != Proceed) return status;
  // Has to come before ChooseRows and SelectRows, which go through run.table: a row added after
  // them would be neither filtered nor selected.
  if (const int status = AddPluginRows(spec, options.plugins, counts, run.groups, run.table); status != Proceed)
    return status;
  // Left uninitialised: ChooseRows fills the entries below run.table.count, and SelectRows reads
  // only those.
  bool chosen[RowsMax];
  if (const int status = ChooseRows(spec, run.table, options.filter, chosen); status != Proceed) return status;
  // Filled in after the --list test, which must still see whether the option was given, and before
  // ChooseSets, the message about --inputs and GatherContext, which then all see "all".
  if (options.inputs.empty()) options.inputs = "all";
  // Starts all false, because ChooseSets only ever sets entries to true.
  bool wanted[InputSetCount] = {};
  if (const int status = ChooseSets(spec, options, wanted); status != Proceed) return status;
  if (!SelectRows(run, wanted, chosen))
    return UsageError(spec, "no row that --filter finds takes the values of --inputs", options.inputs.c_str());

  // Every file is created before measuring, so that a bad path costs no run.
  if (!OpenResultOutputs("compare", outputs)) return 1;
  // Claims standard output for the table only if no result file goes there; otherwise it stays
  // unopened and the table is printed to standard error.
  ResultFile table;
  if (!toStandardOutput && !table.Open("compare", "-")) return 1;
  // Needs the selection and the loaded values, as the check converts the values of the wanted
  // sets, and must pass before the first plugin call is timed.
  if (!CheckPluginRows(run, wanted)) return 1;
  if (const char* missing = MissingPeers()) {
    BeginMessage("compare");
    std::fprintf(stderr, "%s\n", missing);
  }

  // Progress is drawn only on a terminal; when standard error is redirected, MeasureSet gets a
  // null pointer, and no control sequences end up in a log.
  const bool showProgress = isatty(STDERR_FILENO);
  run.tscGigahertz = MeasureTscGigahertz();
  GatherContext(build, options, run.context);
  Progress progress{std::chrono::steady_clock::now(), 0, 0};
  // One step per wanted set and repetition: two sets repeated five times make a total of 10.
  for (uint32_t s = 0; s < InputSetCount; ++s) progress.setsTotal += wanted[s] ? run.repetitions : 0;
  // Repetitions are the outer loop, so sets A and B repeated three times run as A B A B A B. The
  // repeats of one set lie apart in time, and a slow spell of the machine is less likely to fall
  // on all of them.
  for (uint32_t repetition = 0; repetition < run.repetitions; ++repetition)
    for (uint32_t s = 0; s < InputSetCount; ++s)
      if (wanted[s]) MeasureSet(run, static_cast<InputSet>(s), repetition, showProgress ? &progress : nullptr);
  // Returns to the start of the line and erases it, so that the table or a message does not run
  // into the last progress text.
  if (showProgress) std::fputs("\r\033[K", stderr);

  // The files first: a reader of the table that goes away (a closed pipe) ends the program.
  int status = WriteResultOutputs(outputs, [&](std::size_t i, std::FILE* stream) { writers[i](stream, run); }) ? 0 : 1;
  // A result has taken standard output, so the table goes to standard error to keep the two from
  // mixing.
  if (toStandardOutput) {
    PrintTable(stderr, run);
    // Only the status changes here: the files are already written, and a table that could not be
    // shown still makes the command end with 1.
    if (std::fflush(stderr) != 0 || std::ferror(stderr)) status = 1;
  } else {
    PrintTable(table.Stream(), run);
    // Commit reports whether the table reached standard output, as the flush test does for the
    // other branch.
    if (!table.Commit()) status = 1;
  }
  // Comes last, to stand below the table on a terminal, and does not touch the exit status.
  WarnOfVariation(stderr, run);
  return status;
}

}  // namespace floatbench
