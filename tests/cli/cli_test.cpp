// The command-line rules, called directly.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/options.h"

using namespace floatbench;

namespace {

// ParseCommandLine on a CommandLineSpec with every kind of option.
struct Parsed {
  int status;
  bool raw = false;
  std::string json;
  std::vector<std::string> routines, arguments;
};

int HelpCalls;
void CountHelp() { ++HelpCalls; }

Parsed Parse(std::vector<std::string> line, Arguments kind = Arguments::Values) {
  Parsed parsed{};
  const OptionSpec options[] = {FlagOption("--raw", &parsed.raw), ValueOption("--json", &parsed.json),
                                ListOption("--routine", &parsed.routines)};
  const CommandLineSpec spec{"test", "usage: test\n", CountHelp, options, kind};
  std::vector<char*> argv;
  for (std::string& argument : line) argv.push_back(argument.data());
  // The usage errors' messages go to standard error; the end-to-end tests read them.
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDERR_FILENO);
  parsed.status = ParseCommandLine(spec, static_cast<int>(argv.size()), argv.data(), parsed.arguments);
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(null);
  return parsed;
}

TEST(CommandLine, ReadsFlagsValuesListsAndArguments) {
  using Strings = std::vector<std::string>;
  struct Case {
    Strings line;
    bool raw;
    std::string json;
    Strings routines, arguments;
  };
  const Case cases[] = {
      {{"test"}, false, "", {}, {}},
      {{"test", "--json", "a.json", "v"}, false, "a.json", {}, {"v"}},
      {{"test", "--json=a", "--json", "b"}, false, "b", {}, {}},  // the last one counts
      {{"test", "--routine", "a", "--routine=b", "--raw"}, true, "", {"a", "b"}, {}},
      {{"test", "1", "--raw", "-inf", "-5", "2"}, true, "", {}, {"1", "-inf", "-5", "2"}},
      {{"test", "--json", "-5"}, false, "-5", {}, {}},    // a negative number is a value
      {{"test", "--json=-x"}, false, "-x", {}, {}},       // after '=' anything is
      {{"test", "--json=--raw"}, false, "--raw", {}, {}},
      {{"test", "--", "--raw", "--json", "-h"}, false, "", {}, {"--raw", "--json", "-h"}},
  };
  for (const Case& c : cases) {
    const Parsed parsed = Parse(c.line);
    SCOPED_TRACE(testing::PrintToString(c.line));
    EXPECT_EQ(parsed.status, Proceed);
    EXPECT_EQ(parsed.raw, c.raw);
    EXPECT_EQ(parsed.json, c.json);
    EXPECT_EQ(parsed.routines, c.routines);
    EXPECT_EQ(parsed.arguments, c.arguments);
  }
}

TEST(CommandLine, RefusesWhatBreaksTheRules) {
  using Strings = std::vector<std::string>;
  for (const Strings& line : {Strings{"test", "--json"}, Strings{"test", "--json", ""},
                              Strings{"test", "--json", "--raw"}, Strings{"test", "--json", "-x"},
                              Strings{"test", "--routine", "--json", "a"}, Strings{"test", "--raw=yes"},
                              Strings{"test", "--bogus"}, Strings{"test", "v", "--bogus=1"}}) {
    const Parsed parsed = Parse(line);
    EXPECT_EQ(parsed.status, 2) << testing::PrintToString(line);
  }
  // Without arguments, any argument is an unknown option.
  EXPECT_EQ(Parse({"test", "v"}, Arguments::None).status, 2);
  EXPECT_EQ(Parse({"test", "--"}, Arguments::None).status, 2);
  EXPECT_EQ(Parse({"test", "--raw"}, Arguments::None).status, Proceed);
}

TEST(CommandLine, HelpWhereverItStands) {
  HelpCalls = 0;
  EXPECT_EQ(Parse({"test", "-h"}).status, 0);
  EXPECT_EQ(Parse({"test", "v", "--json", "x", "--help"}).status, 0);
  EXPECT_EQ(HelpCalls, 2);
  // After "--" it is an argument like any other.
  EXPECT_EQ(Parse({"test", "--", "-h"}).status, Proceed);
  EXPECT_EQ(HelpCalls, 2);
}

TEST(CommandLine, TheProgramsLineEndsAtItsCommand) {
  const Parsed parsed = Parse({"floatbench", "--raw", "verify", "--json", "--bogus", "-h"},
                              Arguments::CommandFirst);
  EXPECT_EQ(parsed.status, Proceed);
  EXPECT_TRUE(parsed.raw);
  EXPECT_EQ(parsed.json, "");
  EXPECT_EQ(parsed.arguments, (std::vector<std::string>{"verify", "--json", "--bogus", "-h"}));
}

}  // namespace
