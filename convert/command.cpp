// `floatbench convert`: its command line, its help, and the job it makes of them.
#include "convert/convert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "output/message.h"
#include "cli/options.h"
#include "convert/conversion.h"
#include "convert/output.h"
#include "convert/printf_format.h"
#include "cli/plugin_loading.h"
#include "strfmt/strfmt.h"

namespace floatbench::convert {

namespace {

// ROUTINE: a routine of the catalogue, or all of those that take the type.
constexpr const char* AllRoutines = "all";

// These four references are compared by address below, so they must name the same objects that
// Routines lists and FindRoutine returns; a copied Routine would match none of the tests.
const Routine& StrRoutine = RoutineOf(RoutineId::Str);
const Routine& StrExactRoutine = RoutineOf(RoutineId::StrExact);
const Routine& StrShortestRoutine = RoutineOf(RoutineId::StrShortest);
const Routine& PrintfRoutine = RoutineOf(RoutineId::Printf);

// A null routine, which stands for "all" in MakeJob, gives false here, and the checks there rely
// on that.
bool IsStrLike(const Routine* routine) { return routine == &StrRoutine || routine == &StrExactRoutine; }

struct TypeName {
  const char* name;
  ValueType type;
};

// FindType compares whole names with case, so "real8" is found and "REAL8" is not. The order here
// does not matter to the lookup.
constexpr TypeName Types[] = {
    {"real10", ValueType::Real10}, {"real8", ValueType::Real8}, {"real4", ValueType::Real4},
    {"int32", ValueType::Int32},   {"int64", ValueType::Int64}, {"uint64", ValueType::UInt64},
};

constexpr const char* StrDefaultFormat = "%f";
constexpr const char* PrintfDefaultFormat = "%.17f";
// Used only by the rows of "all" on REAL10. A single printf routine starts from
// PrintfDefaultFormat and so runs on REAL8 unless the user's format has an 'L'.
constexpr const char* PrintfDefaultLongFormat = "%.17Lf";

constexpr const char* UsageHead =
    "usage: floatbench convert ROUTINE [--format TEXT] [--type TYPE] [--raw] [VALUE...]\n"
    "       floatbench convert plugin:NAME --plugin PATH [--digits D] [--raw] [VALUE...]\n";

// The routines' names and their lines in the help, as the catalogue has them.
std::string RoutineNames() {
  // Each name is followed by a space, the last one too, so UsageText can append "all, or
  // plugin:NAME" directly.
  std::string names;
  for (const Routine& routine : Routines) names += std::string(routine.name) + " ";
  return names;
}

std::string RoutineLines() {
  std::string lines;
  for (const Routine& routine : Routines) {
    // Two spaces, a name padded to 11 and one space make 14 characters, plus the terminating zero.
    // A name of 12 still fits but pushes its summary one column right; a longer one is cut by
    // snprintf, not written past the end.
    char name[16];
    std::snprintf(name, sizeof name, "  %-11s ", routine.name);
    lines += std::string(name) + routine.summary + "\n";
  }
  return lines;
}

// A string at namespace scope, because RunConvert hands its c_str() to the command line spec and
// the pointer must stay valid for as long as the spec is used.
const std::string UsageText = std::string(UsageHead) + "ROUTINE: " + RoutineNames() +
                              "all, or plugin:NAME\n(floatbench convert --help tells more)\n";

constexpr const char* HelpHead =
    "\n"
    "Converts each VALUE with the routine and writes its text, one line per value. Without\n"
    "VALUEs it reads the values from standard input, one per line, and writes one line for each\n"
    "line read (with all, a block), so that the output lines up with the input (paste in out).\n"
    "\n"
    "routines:\n";

// Continues the list that RoutineLines prints, so the "all" and "plugin:NAME" rows keep its
// 14-column indent. It is written with fputs, so every '%' here appears as typed and "%%" stays
// two characters. The defaults and limits quoted (such as "%f" and 1 to 19 digits) are repeated
// from the code by hand and must change along with it.
constexpr const char* HelpTail =
    "  all         every routine that takes the --type (default real8), each with its default\n"
    "              format: per value a line \"value<TAB>VALUE\", then lines \"NAME<TAB>TEXT\"\n"
    "  plugin:NAME the converter NAME of a plugin given with --plugin, on its own operand type\n"
    "              (floatbench plugins PATH lists them); each call is checked, and a converter\n"
    "              that breaks its contract ends the run with a message\n"
    "\n"
    "options:\n"
    "  --format TEXT  str, strexact: the Str$ format (below; default \"%f\"); 0 and 1 are the\n"
    "                 formats 0 and 1: the number alone, with 7 digits or in integer mode.\n"
    "                 printf: literal text and %% around exactly one conversion\n"
    "                 %[-+ #0][width][.precision][L] and one of f F e E g G a A, width and\n"
    "                 precision of at most 4 digits; nothing else is passed to the C runtime.\n"
    "                 A TEXT that begins with '-' is given as --format=TEXT.\n"
    "  --type TYPE    str, strexact, strshortest and all: real10 (the default of str,\n"
    "                 strexact and strshortest), real8, real4, int32 or int64 (not\n"
    "                 strshortest); all also takes uint64.\n"
    "  --plugin PATH  plugin:NAME: a plugin to look NAME up in (given again, it adds one)\n"
    "  --digits D     plugin:NAME: the digit count, 1 to 19, for a converter that takes one\n"
    "  --time-limit S plugin:NAME: a call that lasts longer than S seconds (default 10) ends\n"
    "                 the run with a message naming plugin, converter and input\n"
    "  --raw          write the texts unchanged; otherwise CR, LF, tab and backslash are\n"
    "                 written as \\r, \\n, \\t and \\\\ so that each text stays on one line.\n"
    "  -h, --help     this help\n"
    "  --             what follows is values, even where it begins with --\n"
    "\n"
    "values:\n"
    "  reals: a decimal number, rounded to the nearest value of the type (refused beyond its\n"
    "  range); inf, infinity and nan in any case, with or without a sign, as printf writes them\n"
    "  (NaN, -nan, INF, -Infinity); exact bits as 0x and 20 (REAL10), 16 (REAL8) or 8 (REAL4)\n"
    "  hex digits. Integers: decimal within the type's range, or 0x and up to 8 (int32) or 16\n"
    "  (int64, uint64) hex digits of the two's-complement bits.\n"
    "  A value that is refused gives a line \"! PROBLEM\" in the output in place of its texts,\n"
    "  and a message naming it and its line on standard error.\n"
    "\n"
    "Str$ formats: leading text, '%', a count character, the conversion character, trailing text.\n"
    "  The count character gives the significant digits: '1' to '9' are 1 to 9 and 'A' to 'J'\n"
    "  are 10 to 19 (\"%Ff\" 15 digits, \"%If\" 18, \"%Jf\" 19; ':' to '@' are 3 to 9); without\n"
    "  one the count is 7. The next character is skipped unread, whatever it is, and the rest\n"
    "  is trailing text: \"%.3f\" writes the number with 7 digits, then \"3f\", and \"%10f\"\n"
    "  writes 1 digit, then \"f\" (a note on standard error points such formats out). \"%i\" is\n"
    "  integer mode: the digits of the magnitude, truncated. In both texts backslash-n becomes\n"
    "  CR LF and backslash-t a tab; nothing else is special.\n"
    "Str$ special values: NaN, zero of either sign and the encodings the x87 unit rejects give\n"
    "  \"0.0\" (\"0\" in integer mode); infinities give \"1.#INF\" and \"-1.#INF\".\n"
    "StrExact special values: zero \"0.0\", negative zero \"-0.0\" (\"0\", \"-0\" in integer\n"
    "  mode); infinities \"1.#INF\", \"-1.#INF\"; NaNs \"1.#QNAN\" or \"1.#SNAN\", with '-' for\n"
    "  the sign bit; the encodings the x87 unit rejects \"-1.#QNAN\", as the unit computes them.\n"
    "\n"
    "exit status: 0 every value converted; 1 a value rejected, a plugin that could not be loaded\n"
    "or a converter that broke its contract, or standard input could not be read or standard\n"
    "output written (a message on standard error says which; the command stops at the first\n"
    "write that fails); 2 a usage error. A plugin's converter that crashes ends the command,\n"
    "after the message that names it, by the crash's own signal, which a shell shows as 128 + its\n"
    "number: 139 a segmentation fault, 135 a bus error, 136 an arithmetic exception, 132 an\n"
    "illegal instruction; on Windows the exception's code (0xC0000005 an access violation).\n";

// The four pieces form one text: HelpHead ends with the "routines:" heading, the catalogue's lines
// come under it, and HelpTail adds the last two rows before the options.
void PrintHelp() {
  std::fputs(UsageHead, stdout);
  std::fputs(HelpHead, stdout);
  std::fputs(RoutineLines().c_str(), stdout);
  std::fputs(HelpTail, stdout);
}

// An empty text means the option was not given, so an empty --format falls back to the routine's
// default. The job's rows may point into format, so it must not be changed once the job is made.
struct Options {
  std::string format;
  std::string type;
  std::string digits;
  std::string timeLimit;
  std::vector<std::string> plugins;
  bool raw = false;
};

constexpr const char* PluginPrefix = "plugin:";

// The plugins of --plugin, loaded once for the run.
Plugin Plugins[PluginsMax];

// The job of `plugin:NAME`: NAME looked up in the plugins of --plugin, its operand type, the
// digit count it takes. Returns Proceed, 1 when a plugin cannot be used, or 2 after a usage error.
int MakePluginJob(const CommandLineSpec& spec, const std::string& routine, const Options& options,
                  Job& job) {
  // Points into the caller's string just past the prefix: "plugin:abc" gives "abc". The row keeps
  // this pointer, so the string must outlive the job.
  const char* name = routine.c_str() + std::strlen(PluginPrefix);
  // The checks that need no plugin come first, so a wrong command line is reported before
  // LoadPlugins is called.
  if (!options.format.empty() || !options.type.empty())
    return UsageError(spec, "--format and --type do not apply to", routine.c_str(),
                      ": a plugin's converter has its own");
  if (options.plugins.empty()) return UsageError(spec, "which plugin? give --plugin PATH for", routine.c_str());
  // The status is passed on as it is, which keeps 1 (a plugin cannot be used) apart from 2 (a
  // usage error). The loop below reads one entry of Plugins for each path given.
  if (const int status = LoadPlugins(spec, options.plugins, Plugins); status != Proceed) return status;
  const floatbench_converter* found = nullptr;
  const Plugin* foundIn = nullptr;
  for (std::size_t i = 0; i < options.plugins.size(); ++i) {
    // The search goes on after a match, so a name offered twice is refused instead of depending on
    // the order of the --plugin options.
    if (const floatbench_converter* converter = FindConverter(Plugins[i], name)) {
      if (found != nullptr) return UsageError(spec, "two plugins offer a converter named", name);
      found = converter;
      foundIn = &Plugins[i];
    }
  }
  if (found == nullptr) return UsageError(spec, "no plugin given offers a converter named", name);
  int digits = 0;
  if (found->takes_digits) {
    char* end = nullptr;
    // strtol stops at the first character that is no digit: "12x" leaves end at 'x' and is refused
    // below. A number too large for long comes back as the largest long and fails the upper limit
    // of 19. An empty text would read as 0, so it is tested first to get its own message.
    const long count = std::strtol(options.digits.c_str(), &end, 10);
    if (options.digits.empty())
      return UsageError(spec, "this converter takes a digit count: give --digits 1 to 19 for",
                        routine.c_str());
    if (*end != '\0' || count < 1 || count > 19)
      return UsageError(spec, "--digits takes a count from 1 to 19, not", options.digits.c_str());
    // The range check above makes this narrowing lossless.
    digits = static_cast<int>(count);
  } else if (!options.digits.empty()) {
    return UsageError(spec, "--digits does not apply to", routine.c_str(), ": it writes its own count");
  }
  job.raw = options.raw;
  // The converter fixes the operand type, which is why --type was refused above.
  job.type = ValueTypeOf(found->operand);
  // A plugin row has no Routine and no format; it carries the plugin, the converter and the digit
  // count instead, with 0 for a converter that takes none. foundIn points into the global Plugins,
  // so it stays valid for the run.
  job.rows[job.rowCount++] = Row{name, nullptr, nullptr, foundIn, found, digits};
  return Proceed;
}

// Returns an entry of the static table, or null for an unknown name, which MakeJob turns into a
// usage error.
const TypeName* FindType(const std::string& name) {
  for (const TypeName& type : Types)
    if (name == type.name) return &type;
  return nullptr;
}

// Only the whole texts "0" and "1" are shorthands; "10" passes through as an ordinary format. In
// that case the result is the argument itself, not a copy.
const char* StrFormatArgument(const char* text) {
  if (std::strcmp(text, "0") == 0) return FormatPlain;
  if (std::strcmp(text, "1") == 0) return FormatInteger;
  return text;
}

// Plain range tests, independent of the locale, which also take a negative char; isalpha would
// need a cast to unsigned char first.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A note for a Str$ format that reads like a printf one: its conversion character, which Str$
// skips, is no letter ("%.3f", "%10f", "%-7f", "%%") or a printf length before a letter
// ("%Lf"), so what the writer meant as part of the conversion becomes trailing text.
void NoteSkippedConversion(const char* format, const char* routineName) {
  const char* skipped = StrConversionCharacter(format);
  if (skipped == nullptr) return;
  // With "%Lf" the skipped character is 'L' and a letter follows, so the note is written. With
  // "%f" the skipped 'f' is a letter but no length, so the function returns silently. With "%.3f"
  // it is '.', no letter at all, and the note follows.
  const bool lengthBeforeLetter = std::strchr("hlLqjzt", *skipped) != nullptr && IsLetter(skipped[1]);
  if (IsLetter(*skipped) && !lengthBeforeLetter) return;
  BeginMessage("convert");
  std::fputs("note: in the format ", stderr);
  WriteSubject(format, ValueShown);
  std::fprintf(stderr, " %s skips ", routineName);
  WriteSubject(skipped, 1, 1);
  // In "%%" the second '%' is skipped and nothing comes after it, so the part about trailing text
  // is left out.
  if (skipped[1] != '\0') {
    std::fputs(" as its conversion character, so ", stderr);
    WriteSubject(skipped + 1, ValueShown);
    std::fputs(" follows the number as text", stderr);
  } else {
    std::fputs(" as its conversion character", stderr);
  }
  // Goes through fputs, not fprintf, so "%7f" and the other examples are printed and not taken as
  // conversions.
  std::fputs("; the digit count is the one character after '%' (%7f: 7 digits, %Ff: 15, %If: 18, "
             "%Jf: 19)\n",
             stderr);
}

// The rows of `all` for the type: every routine of the catalogue that takes it, in the
// catalogue's order, each with its default format (printf's with 'L' for a REAL10).
void AddAllRows(Job& job) {
  for (const Routine& routine : Routines) {
    if (!routine.Takes(job.type)) continue;
    // Null means the routine takes no format. Only printf reaches the two type tests: "%.17Lf" for
    // REAL10, whose argument is a long double, and "%.17f" otherwise. A mismatch between the two
    // would be undefined behaviour in the C runtime.
    const char* format = IsStrLike(&routine)       ? StrDefaultFormat
                         : &routine != &PrintfRoutine ? nullptr
                         : job.type == ValueType::Real10 ? PrintfDefaultLongFormat
                                                         : PrintfDefaultFormat;
    job.rows[job.rowCount++] = Row{routine.name, &routine, format};
  }
}

// The job of the routine with the options; returns Proceed, or 2 after a usage error.
int MakeJob(const CommandLineSpec& spec, const Routine* routine, const Options& options, Job& job) {
  // Stays null when --type is not given, so further down a null type means "use the default",
  // never "unknown".
  const TypeName* type = nullptr;
  if (!options.type.empty() && (type = FindType(options.type)) == nullptr)
    return UsageError(spec, "unknown type", options.type.c_str());
  const char* format = options.format.empty() ? nullptr : options.format.c_str();
  const char* name = routine != nullptr ? routine->name : AllRoutines;
  job.raw = options.raw;
  // The null test lets "all" through, since IsStrLike is false for it. What passes here may still
  // be a type the routine does not take; the branches below check that with Takes.
  if (type != nullptr && routine != nullptr && !IsStrLike(routine) && routine != &StrShortestRoutine)
    return UsageError(spec, "--type applies to str, strexact, strshortest and all only, not to", name);
  // There is no null test here on purpose: "all" is neither Str-like nor printf, so it is refused
  // a --format, its rows having their own defaults.
  if (format != nullptr && !IsStrLike(routine) && routine != &PrintfRoutine)
    return UsageError(spec, "--format applies to str, strexact and printf only, not to", name);
  if (routine == nullptr) {
    job.type = type != nullptr ? type->type : ValueType::Real8;
    job.all = true;
    AddAllRows(job);
  } else if (IsStrLike(routine)) {
    job.type = type != nullptr ? type->type : ValueType::Real10;
    // The message reads type->name, so str and strexact must both take the default REAL10: only a
    // type given with --type may fail this test.
    if (!routine->Takes(job.type)) {
      char problem[64];
      std::snprintf(problem, sizeof problem, "%s has no operand of type", name);
      return UsageError(spec, problem, type->name);
    }
    // The shorthands "0" and "1" are turned into formats for the Str$ routines only; printf gets
    // its text untranslated.
    const char* strFormat = StrFormatArgument(format != nullptr ? format : StrDefaultFormat);
    if (!StrFormatFits(strFormat))
      return UsageError(spec, "the format", format,
                        " does not fit: its literal texts, expanded, leave too little of "
                        "ResultBuf for the number");
    // Comes after the fit check, so a refused format gives just the error, and the default format
    // never draws a note.
    if (format != nullptr) NoteSkippedConversion(format, routine->display);
    job.rows[job.rowCount++] = Row{name, routine, strFormat};
  } else if (routine == &PrintfRoutine) {
    // A --type was refused above for printf, so the format alone decides the operand:
    // CheckPrintfFormat sets longDouble, and "%.3Lf" runs on REAL10 where "%.3f" runs on REAL8.
    const char* printfFormat = format != nullptr ? format : PrintfDefaultFormat;
    bool longDouble = false;
    if (const char* problem = CheckPrintfFormat(printfFormat, longDouble)) {
      char detail[160];
      std::snprintf(detail, sizeof detail, " is refused: it %s", problem);
      return UsageError(spec, "the printf format", printfFormat, detail);
    }
    job.type = longDouble ? ValueType::Real10 : ValueType::Real8;
    job.rows[job.rowCount++] = Row{name, routine, printfFormat};
  } else {
    // A routine of its own digits: on the --type it takes, or on the first type it takes.
    job.type = ValueType::Real10;
    // Only strshortest can arrive here with a --type. Without one, the loop below steps from
    // REAL10 through the ValueType values in order until the routine takes one, so each routine
    // must take at least one type at or after REAL10. With a type that passed Takes, the loop does
    // not run.
    if (type != nullptr) {
      job.type = type->type;
      if (!routine->Takes(job.type)) {
        char problem[64];
        std::snprintf(problem, sizeof problem, "%s has no operand of type", name);
        return UsageError(spec, problem, type->name);
      }
    }
    while (!routine->Takes(job.type)) job.type = static_cast<ValueType>(static_cast<int>(job.type) + 1);
    job.rows[job.rowCount++] = Row{name, routine, nullptr};
  }
  return Proceed;
}

}  // namespace

}  // namespace floatbench::convert

namespace floatbench {

// Parses the options, makes one Job from the routine named first, then runs every value through
// it. Returns the exit status: 0, 1 or 2 as the help describes, or whatever the parsing and job
// steps return instead of Proceed.
int RunConvert(int argc, char** argv) {
  using namespace convert;
  Options options;
  // The entries point at the members of options, which ParseCommandLine fills through them, so
  // options is declared first.
  const OptionSpec optionSpecs[] = {
      ValueOption("--format", &options.format),
      ValueOption("--type", &options.type),
      ValueOption("--digits", &options.digits),
      ListOption("--plugin", &options.plugins),
      ValueOption("--time-limit", &options.timeLimit),
      FlagOption("--raw", &options.raw),
  };
  const CommandLineSpec spec{"convert", UsageText.c_str(), PrintHelp, optionSpecs, Arguments::Values};
  std::vector<std::string> arguments;
  if (const int status = ParseCommandLine(spec, argc, argv, arguments); status != Proceed)
    return status;
  if (arguments.empty()) return UsageError(spec, "no routine given");
  if (const int status = SetTimeLimit(spec, options.timeLimit); status != Proceed) return status;
  // The job keeps pointers into the options' texts: both live until the end of the run.
  Job job{};
  if (arguments[0].starts_with(PluginPrefix)) {
    if (const int status = MakePluginJob(spec, arguments[0], options, job); status != Proceed)
      return status;
    // The lines converted before a call that ends the run go out first (convert has no
    // result file whose temporary would need removing).
    CleanUpBeforeFaultExit(FlushOutput);
  } else {
    // A null routine means "all" to MakeJob but "not found" from FindRoutine; this flag keeps the
    // two apart.
    const bool all = arguments[0] == AllRoutines;
    const Routine* routine = all ? nullptr : FindRoutine(arguments[0].c_str());
    if (!all && routine == nullptr) return UsageError(spec, "unknown routine", arguments[0].c_str());
    if (!options.plugins.empty() || !options.digits.empty())
      return UsageError(spec, "--plugin and --digits apply to plugin:NAME only, not to", arguments[0].c_str());
    if (const int status = MakeJob(spec, routine, options, job); status != Proceed) return status;
  }

  // Only the routine was named, so the values come from standard input.
  if (arguments.size() == 1) {
    ConvertStandardInput(job);
  } else {
    // Index 0 is the routine. The output is tested before each value, so the run stops after the
    // first failed write, while a rejected value does not stop it. The name is qualified because
    // floatbench declares an OutputError of its own in console.h.
    for (std::size_t i = 1; i < arguments.size() && convert::OutputError() == 0; ++i)
      ConvertValue(job, arguments[i].data(), arguments[i].size(), 0);
  }
  // Must come before the test below: a failure to write the last buffered text would otherwise go
  // unnoticed and the status would be 0.
  FlushOutput();
  if (const int error = convert::OutputError()) {
    BeginMessage("convert");
    std::fprintf(stderr, "cannot write to standard output: %s\n", std::strerror(error));
  }
  // The condition takes in both sides of the ||, so a rejected value gives 1 even when all output
  // was written.
  return job.rejected || convert::OutputError() != 0 ? 1 : 0;
}

}  // namespace floatbench
