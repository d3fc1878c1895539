// The command-line rules on top of CLI11: the options declared to it, its results read back
// raw and checked here, so that the messages are this program's. CLI11 tells a value from an
// option by one rule for every option (a negative number is a value, -x and --x are options),
// takes --option=VALUE, and can stop at the program's command (prefix_command).
#include "cli/options.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "output/message.h"
#include "output/result_file.h"

namespace floatbench {

namespace {

constexpr int HelpPrinted = 0;
constexpr int HelpNotWritten = 1;

// The options as CLI11 options, in the CommandLineSpec's order. Values are read raw from the
// results (every occurrence, empty where CLI11 found none), so that the rules and messages
// are this program's.
std::vector<CLI::Option*> Declare(CLI::App& app, const CommandLineSpec& spec) {
  app.set_help_flag("-h,--help");
  app.allow_extras();
  // Windows builds would also take "/name" for an option: a path such as /tmp/x.json would
  // then be one. The same command line means the same on every target.
  app.allow_windows_style_options(false);
  if (spec.arguments == Arguments::CommandFirst) app.prefix_command();
  std::vector<CLI::Option*> declared;
  for (const OptionSpec& option : spec.options) {
    if (option.flag != nullptr) {
      declared.push_back(app.add_flag(option.names));
    } else {
      // At most one value each time, and none when the next argument is an option.
      declared.push_back(app.add_option(option.names)
                             ->expected(0, 1)
                             ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll));
    }
  }
  return declared;
}

// Copies the results into the targets; a usage error for a missing or empty value, or a value
// given to a flag (CLI11 reads "--raw=yes" as "yes", "--raw" as "true").
int Collect(const CommandLineSpec& spec, const std::vector<CLI::Option*>& declared) {
  for (std::size_t i = 0; i < declared.size(); ++i) {
    const OptionSpec& option = spec.options[i];
    const CLI::Option& parsed = *declared[i];
    if (option.flag != nullptr) {
      for (const std::string& value : parsed.results())
        if (value != "true")
          return UsageError(spec, (parsed.get_name() + " takes no value, not").c_str(), value.c_str());
      *option.flag = parsed.count() > 0;
      continue;
    }
    for (const std::string& value : parsed.results()) {
      if (value.empty()) return UsageError(spec, "missing value after", parsed.get_name().c_str());
      if (option.value != nullptr) *option.value = value;
      else option.values->push_back(value);
    }
  }
  return Proceed;
}

// What CLI11 left over: the arguments, or unknown options.
int SortLeftOver(const CommandLineSpec& spec, const std::vector<std::string>& left,
         std::vector<std::string>& arguments) {
  bool optionsEnded = spec.arguments == Arguments::CommandFirst;
  for (const std::string& argument : left) {
    if (spec.arguments == Arguments::None) return UsageError(spec, "unknown option", argument.c_str());
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument.compare(0, 2, "--") == 0) {
      return UsageError(spec, "unknown option", argument.c_str());
    } else {
      arguments.push_back(argument);
    }
  }
  return Proceed;
}

}  // namespace

int ParseCommandLine(const CommandLineSpec& spec, int argc, char** argv,
                     std::vector<std::string>& arguments) {
  CLI::App app;
  const std::vector<CLI::Option*> declared = Declare(app, spec);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    BufferStandardOutput();
    spec.printHelp();
    return FinishStandardOutput(spec.command) ? HelpPrinted : HelpNotWritten;
  } catch (const CLI::ParseError& error) {
    return UsageError(spec, error.what());
  }
  const int collected = Collect(spec, declared);
  if (collected != Proceed) return collected;
  return SortLeftOver(spec, app.remaining(), arguments);
}

int UsageError(const CommandLineSpec& spec, const char* problem, const char* subject,
               const char* detail) {
  BeginMessage(spec.command);
  std::fputs(problem, stderr);
  if (subject != nullptr) {
    std::fputc(' ', stderr);
    WriteSubject(subject, ValueShown);
  }
  std::fprintf(stderr, "%s\n%s", detail, spec.usage);
  return 2;
}

int CheckResultOutputs(const CommandLineSpec& spec, std::span<const ResultOutput> outputs) {
  const ResultOutput* earlier = nullptr;
  const ResultOutput* output = SameTargetAsEarlier(outputs, &earlier);
  if (output == nullptr) return Proceed;
  const std::string problem = std::string(earlier->option) + " and " + output->option + " name the same file";
  return UsageError(spec, problem.c_str(), output->path.c_str());
}

}  // namespace floatbench
