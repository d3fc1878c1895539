// `floatbench convert`: its command line, its help, and the job it makes of them.
#include "convert/convert.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/message.h"
#include "cli/options.h"
#include "convert/conversion.h"
#include "convert/output.h"
#include "convert/printf_format.h"
#include "convert/str_value.h"
#include "strfmt/strfmt.h"

namespace floatbench::convert {

namespace {

struct RoutineName {
  const char* name;
  Routine routine;
};

constexpr RoutineName Routines[] = {
    {"str", Routine::Str},         {"r8tostr", Routine::R8ToStr}, {"floattostr", Routine::FloatToStr},
    {"dwtoa", Routine::Dwtoa},     {"u64tostr", Routine::U64ToStr}, {"printf", Routine::Printf},
    {"all", Routine::All},
};

struct TypeName {
  const char* name;
  ValueType type;
};

constexpr TypeName Types[] = {
    {"real10", ValueType::Real10}, {"real8", ValueType::Real8}, {"real4", ValueType::Real4},
    {"int32", ValueType::Int32},   {"int64", ValueType::Int64}, {"uint64", ValueType::UInt64},
};

constexpr const char* StrDefaultFormat = "%f";
constexpr const char* PrintfDefaultFormat = "%.17f";
constexpr const char* PrintfDefaultLongFormat = "%.17Lf";

constexpr const char* UsageText =
    "usage: floatbench convert ROUTINE [--format TEXT] [--type TYPE] [--raw] [VALUE...]\n"
    "ROUTINE: str r8tostr floattostr dwtoa u64tostr printf all (floatbench convert --help)\n";

constexpr const char* HelpText =
    "usage: floatbench convert ROUTINE [--format TEXT] [--type TYPE] [--raw] [VALUE...]\n"
    "\n"
    "Converts each VALUE with the routine and writes its text, one line per value. Without\n"
    "VALUEs it reads the values from standard input, one per line.\n"
    "\n"
    "routines:\n"
    "  str         Str$ on an operand of the --type, with the --format\n"
    "  r8tostr     R8ToStr on a REAL8\n"
    "  floattostr  FloatToStr on a REAL8\n"
    "  dwtoa       dwtoa on an int32\n"
    "  u64tostr    U64ToStr on a uint64\n"
    "  printf      the C runtime's printf with the --format (default \"%.17f\"): on a REAL8, or\n"
    "              on a REAL10 when the conversion has 'L'\n"
    "  all         every routine that takes the --type (default real8), lines \"NAME<TAB>TEXT\",\n"
    "              each routine with its default format\n"
    "\n"
    "options:\n"
    "  --format TEXT  str: the Str$ format, a backslash and 'n' being two characters as in the\n"
    "                 report's formats (default \"%f\"); 0 and 1 are the formats 0 and 1.\n"
    "                 printf: literal text and %% around exactly one conversion\n"
    "                 %[-+ #0][width][.precision][L] and one of f F e E g G a A, width and\n"
    "                 precision of at most 4 digits; nothing else is passed to the C runtime.\n"
    "                 A TEXT that begins with '-' is given as --format=TEXT.\n"
    "  --type TYPE    str and all: real10 (str's default), real8, real4, int32 or int64;\n"
    "                 all also takes uint64.\n"
    "  --raw          write the texts unchanged; otherwise CR, LF, tab and backslash are\n"
    "                 written as \\r, \\n, \\t and \\\\ so that each text stays on one line.\n"
    "  -h, --help     this help\n"
    "  --             what follows is values, even where it begins with --\n"
    "\n"
    "values:\n"
    "  reals: a decimal number, rounded to the nearest value of the type (refused beyond its\n"
    "  range); inf, -inf, nan; exact bits as 0x and 20 (REAL10), 16 (REAL8) or 8 (REAL4) hex\n"
    "  digits. Integers: decimal within the type's range, or 0x and up to 8 (int32) or 16\n"
    "  (int64, uint64) hex digits of the two's-complement bits.\n"
    "\n"
    "exit status: 0 every value converted; 1 a value rejected (a message on standard error\n"
    "names it and its line); 2 a usage error.\n";

void PrintHelp() { std::fputs(HelpText, stdout); }

struct Options {
  std::string format;
  std::string type;
  bool raw = false;
};

const RoutineName* FindRoutine(const std::string& name) {
  for (const RoutineName& routine : Routines)
    if (name == routine.name) return &routine;
  return nullptr;
}

const TypeName* FindType(const std::string& name) {
  for (const TypeName& type : Types)
    if (name == type.name) return &type;
  return nullptr;
}

const char* StrFormatArgument(const char* text) {
  if (std::strcmp(text, "0") == 0) return FormatPlain;
  if (std::strcmp(text, "1") == 0) return FormatInteger;
  return text;
}

// The rows of `all` for the type: Str where it has an operand kind, the routines of that type,
// printf for the reals.
void AddAllRows(Job& job) {
  const auto add = [&job](const char* name, Routine routine, const char* format) {
    job.rows[job.rowCount++] = Row{name, routine, format};
  };
  if (StrTakes(job.type)) add("str", Routine::Str, StrDefaultFormat);
  switch (job.type) {
    case ValueType::Real8:
      add("r8tostr", Routine::R8ToStr, nullptr);
      add("floattostr", Routine::FloatToStr, nullptr);
      add("printf", Routine::Printf, PrintfDefaultFormat);
      break;
    case ValueType::Real4:
      add("printf", Routine::Printf, PrintfDefaultFormat);
      break;
    case ValueType::Real10:
      add("printf", Routine::Printf, PrintfDefaultLongFormat);
      break;
    case ValueType::Int32:
      add("dwtoa", Routine::Dwtoa, nullptr);
      break;
    case ValueType::Int64:
      break;
    case ValueType::UInt64:
      add("u64tostr", Routine::U64ToStr, nullptr);
      break;
  }
}

// The job of the routine with the options; returns Proceed, or 2 after a usage error.
int MakeJob(const CommandLineSpec& spec, const RoutineName& routine, const Options& options,
            Job& job) {
  const TypeName* type = nullptr;
  if (!options.type.empty() && (type = FindType(options.type)) == nullptr)
    return UsageError(spec, "unknown type", options.type.c_str());
  const char* format = options.format.empty() ? nullptr : options.format.c_str();
  job.raw = options.raw;
  switch (routine.routine) {
    case Routine::Str: case Routine::All: break;
    default:
      if (type != nullptr) return UsageError(spec, "--type applies to str and all only, not to", routine.name);
  }
  switch (routine.routine) {
    case Routine::Str: case Routine::Printf: break;
    default:
      if (format != nullptr) return UsageError(spec, "--format applies to str and printf only, not to", routine.name);
  }
  switch (routine.routine) {
    case Routine::Str: {
      job.type = type != nullptr ? type->type : ValueType::Real10;
      if (!StrTakes(job.type)) return UsageError(spec, "str has no operand of type", type->name);
      const char* strFormat = StrFormatArgument(format != nullptr ? format : StrDefaultFormat);
      if (!StrFormatFits(strFormat))
        return UsageError(spec, "the format", format,
                          " does not fit: its literal texts, expanded, leave too little of "
                          "ResultBuf for the number");
      job.rows[job.rowCount++] = Row{routine.name, Routine::Str, strFormat};
      break;
    }
    case Routine::Printf: {
      const char* printfFormat = format != nullptr ? format : PrintfDefaultFormat;
      bool longDouble = false;
      if (const char* problem = CheckPrintfFormat(printfFormat, longDouble)) {
        char detail[160];
        std::snprintf(detail, sizeof detail, " is refused: it %s", problem);
        return UsageError(spec, "the printf format", printfFormat, detail);
      }
      job.type = longDouble ? ValueType::Real10 : ValueType::Real8;
      job.rows[job.rowCount++] = Row{routine.name, Routine::Printf, printfFormat};
      break;
    }
    case Routine::All:
      job.type = type != nullptr ? type->type : ValueType::Real8;
      job.all = true;
      AddAllRows(job);
      break;
    default:
      job.type = routine.routine == Routine::Dwtoa      ? ValueType::Int32
                 : routine.routine == Routine::U64ToStr ? ValueType::UInt64
                                                        : ValueType::Real8;
      job.rows[job.rowCount++] = Row{routine.name, routine.routine, nullptr};
      break;
  }
  return Proceed;
}

}  // namespace

}  // namespace floatbench::convert

namespace floatbench {

int RunConvert(int argc, char** argv) {
  using namespace convert;
  Options options;
  const OptionSpec optionSpecs[] = {
      ValueOption("--format", &options.format),
      ValueOption("--type", &options.type),
      FlagOption("--raw", &options.raw),
  };
  const CommandLineSpec spec{"convert", UsageText, PrintHelp, optionSpecs, Arguments::Values};
  std::vector<std::string> arguments;
  if (const int status = ParseCommandLine(spec, argc, argv, arguments); status != Proceed)
    return status;
  if (arguments.empty()) return UsageError(spec, "no routine given");
  const RoutineName* routine = FindRoutine(arguments[0]);
  if (routine == nullptr) return UsageError(spec, "unknown routine", arguments[0].c_str());
  // The job keeps pointers into the options' texts: both live until the end of the run.
  Job job{};
  if (const int status = MakeJob(spec, *routine, options, job); status != Proceed) return status;

  if (arguments.size() == 1) {
    ConvertStandardInput(job);
  } else {
    for (std::size_t i = 1; i < arguments.size(); ++i)
      ConvertValue(job, arguments[i].data(), arguments[i].size(), 0);
  }
  FlushOutput();
  if (OutputFailed()) {
    BeginMessage("convert");
    std::fputs("cannot write the output\n", stderr);
  }
  return job.rejected || OutputFailed() ? 1 : 0;
}

}  // namespace floatbench
