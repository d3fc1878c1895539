// The command line of the program and of each command, read by one parser (CLI11) under one set
// of rules:
//   - -h and --help ask for the help, wherever they stand before a "--";
//   - an option's value is the next argument or follows '=' (--json=FILE); a value that is
//     missing, empty, or an option itself (--json --csv) is a usage error; a value that begins
//     with '-' (other than a negative number, or '-' alone) must be given with '=';
//   - a flag takes no value (--raw=yes is a usage error); a value option given twice keeps the
//     last value, a list option every value in order;
//   - a usage error is one message "floatbench COMMAND: PROBLEM 'SUBJECT'DETAIL", then the
//     command's usage text, on standard error, and the exit status 2; an unknown option names
//     the nearest known one, a value that looks like an option says to write it with '='.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "output/result_outputs.h"

namespace floatbench {

// One option: `names` as "--json" or "-V,--version"; exactly one of the targets is set.
struct OptionSpec {
  const char* names;
  bool* flag;
  std::string* value;               // empty while not given (an empty value is refused)
  std::vector<std::string>* values;
};

constexpr OptionSpec FlagOption(const char* names, bool* target) { return {names, target, nullptr, nullptr}; }
constexpr OptionSpec ValueOption(const char* names, std::string* target) { return {names, nullptr, target, nullptr}; }
constexpr OptionSpec ListOption(const char* names, std::vector<std::string>* target) {
  return {names, nullptr, nullptr, target};
}

// What a command line holds besides its options.
enum class Arguments : unsigned char {
  None,          // nothing: any other argument is an unknown option
  Values,        // values, in order: those after "--" even when they begin with "--"
  CommandFirst,  // the program's: a command and, untouched, everything after it
};

struct CommandLineSpec {
  const char* command;  // "verify"; nullptr for the program itself
  const char* usage;    // the usage text after a usage error's message (ends with a line end)
  void (*printHelp)();  // -h, --help: the help on standard output
  std::span<const OptionSpec> options;
  Arguments arguments;
};

// Returned by ParseCommandLine when the command is to run.
inline constexpr int Proceed = -1;

// Reads argv[1..argc) into the option targets and `arguments`. Returns Proceed, or the exit
// status once the help was printed (0; 1 after a message when standard output did not take
// it) or after a usage error (2).
int ParseCommandLine(const CommandLineSpec& spec, int argc, char** argv,
                     std::vector<std::string>& arguments);

// The one of `names` nearest to `word` as typed, for a "did you mean" (leading dashes and case
// aside, within about half of the name's letters), or nullptr when none is near.
const char* NearestName(const std::string& word, std::span<const char* const> names);

// Writes the usage error "floatbench COMMAND: PROBLEM 'SUBJECT'DETAIL" (without the subject
// when it is null; values are shortened, see WriteSubject) and the usage text; returns 2.
int UsageError(const CommandLineSpec& spec, const char* problem, const char* subject = nullptr,
               const char* detail = "");

// Proceed; 2 after the usage error "OPTION and OPTION name the same file 'PATH'" for the first
// two given result outputs that name one file.
int CheckResultOutputs(const CommandLineSpec& spec, std::span<const ResultOutput> outputs);

}  // namespace floatbench
