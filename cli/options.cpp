// The command-line rules on top of CLI11: the options declared to it, its results read back
// raw and checked here, so that the messages are this program's. CLI11 tells a value from an
// option by one rule for every option (a negative number is a value, -x and --x are options),
// takes --option=VALUE, and can stop at the program's command (prefix_command).
#include "cli/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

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

// Every name of the command's options, "-h" and "--help" among them.
std::vector<std::string> OptionNames(const CommandLineSpec& spec) {
  std::vector<std::string> names = {"-h", "--help"};
  for (const OptionSpec& option : spec.options) {
    for (const char* name = option.names; *name != '\0';) {
      const char* end = std::strchr(name, ',');
      if (end == nullptr) end = name + std::strlen(name);
      names.emplace_back(name, end);
      name = *end == ',' ? end + 1 : end;
    }
  }
  return names;
}

// The argument that followed the option in argv when it looks like an option but is none of
// the command's: a value such as "-%f", which must be given as --format=-%f. Empty otherwise.
std::string DashValueAfter(const CommandLineSpec& spec, const CLI::Option& option, int argc, char** argv) {
  const std::vector<std::string> names = OptionNames(spec);
  for (int i = 1; i + 1 < argc; ++i) {
    if (!option.check_name(argv[i]) || argv[i][0] != '-') continue;
    const std::string next = argv[i + 1];
    if (next.size() < 2 || next[0] != '-' || next == "--") continue;
    const std::string nextName = next.substr(0, next.find('='));
    if (std::find(names.begin(), names.end(), nextName) == names.end()) return next;
  }
  return {};
}

// "; did you mean 'NAME'?" for the option nearest to an unknown one, or nothing.
std::string Suggestion(const CommandLineSpec& spec, const std::string& unknown) {
  const std::vector<std::string> names = OptionNames(spec);
  std::vector<const char*> candidates;
  for (const std::string& name : names) candidates.push_back(name.c_str());
  const char* nearest = NearestName(unknown, candidates);
  return nearest == nullptr ? std::string() : std::string("; did you mean '") + nearest + "'?";
}

// Copies the results into the targets; a usage error for a missing or empty value, or a value
// given to a flag (CLI11 reads "--raw=yes" as "yes", "--raw" as "true").
int Collect(const CommandLineSpec& spec, const std::vector<CLI::Option*>& declared, int argc, char** argv) {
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
      if (value.empty()) {
        const std::string dashValue = DashValueAfter(spec, parsed, argc, argv);
        if (dashValue.empty()) return UsageError(spec, "missing value after", parsed.get_name().c_str());
        const std::string problem =
            "missing value after '" + parsed.get_name() + "': a value that begins with '-' is written with '=', as";
        const std::string written = parsed.get_name() + "=" + dashValue;
        return UsageError(spec, problem.c_str(), written.c_str());
      }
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
    if (spec.arguments == Arguments::None && argument.compare(0, 1, "-") != 0) {
      const std::string detail = std::string(": ") + spec.command + " takes options only";
      return UsageError(spec, "stray argument", argument.c_str(), detail.c_str());
    }
    if (spec.arguments == Arguments::None)
      return UsageError(spec, "unknown option", argument.c_str(), Suggestion(spec, argument).c_str());
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument.compare(0, 2, "--") == 0) {
      return UsageError(spec, "unknown option", argument.c_str(), Suggestion(spec, argument).c_str());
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
  const int collected = Collect(spec, declared, argc, argv);
  if (collected != Proceed) return collected;
  return SortLeftOver(spec, app.remaining(), arguments);
}

const char* NearestName(const std::string& word, std::span<const char* const> names) {
  const auto letters = [](const char* name) {
    while (*name == '-') ++name;
    return name;
  };
  const char* typed = letters(word.c_str());
  const std::size_t typedLength = std::strlen(typed);
  const char* nearest = nullptr;
  std::size_t nearestDistance = 0;
  for (const char* name : names) {
    const char* candidate = letters(name);
    const std::size_t length = std::strlen(candidate);
    // Levenshtein's distance over the letters, case aside, one row at a time.
    std::vector<std::size_t> row(length + 1);
    for (std::size_t j = 0; j <= length; ++j) row[j] = j;
    for (std::size_t i = 1; i <= typedLength; ++i) {
      std::size_t diagonal = row[0];
      row[0] = i;
      for (std::size_t j = 1; j <= length; ++j) {
        const bool same = std::tolower(static_cast<unsigned char>(typed[i - 1])) ==
                          std::tolower(static_cast<unsigned char>(candidate[j - 1]));
        const std::size_t next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
        diagonal = row[j];
        row[j] = next;
      }
    }
    const std::size_t distance = row[length];
    // A one-letter name is near only as that letter itself.
    const bool near = length < 2 ? distance == 0 : distance <= (length + 1) / 2;
    if (near && (nearest == nullptr || distance < nearestDistance)) {
      nearest = name;
      nearestDistance = distance;
    }
  }
  return nearest;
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
