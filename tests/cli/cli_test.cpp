// The command-line rules, called directly.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/digit_list.h"
#include "cli/options.h"

using namespace floatbench;

namespace {

// ParseCommandLine on a CommandLineSpec with every kind of option.
struct Parsed {
  // What ParseCommandLine returned: Proceed when the caller should go on, 0 after help, 2 after a
  // usage error.
  int status;
  bool raw = false;
  std::string json;
  std::vector<std::string> routines, arguments;
};

// CountHelp is handed over as a plain function, which can carry no state of its own, so its count
// lives here. It runs on across tests: whoever reads it sets it to 0 first.
int HelpCalls;
void CountHelp() { ++HelpCalls; }

// Runs one command line through the parser. The options hold the addresses of the fields of
// `parsed`, so the parser fills the result directly while the positional arguments come back
// through its last parameter. `line` is taken by value because argv needs writable characters.
Parsed Parse(std::vector<std::string> line, Arguments kind = Arguments::Values) {
  Parsed parsed{};
  const OptionSpec options[] = {FlagOption("--raw", &parsed.raw), ValueOption("--json", &parsed.json),
                                ListOption("--routine", &parsed.routines)};
  const CommandLineSpec spec{"test", "usage: test\n", CountHelp, options, kind};
  std::vector<char*> argv;
  // By reference: argv must point into the strings of `line`, which outlive the call, and not into
  // a loop copy that is gone after each step.
  for (std::string& argument : line) argv.push_back(argument.data());
  // The usage errors' messages go to standard error; the end-to-end tests read them.
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDERR_FILENO);
  parsed.status = ParseCommandLine(spec, static_cast<int>(argv.size()), argv.data(), parsed.arguments);
  // Flushed while descriptor 2 still leads to /dev/null; text left in the buffer would otherwise
  // come out on the real standard error after the next line.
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
  // The first word is the program's name and never turns up among the arguments. Options and
  // arguments may mix: in 1 --raw -inf -5 2 the flag is taken out, and -inf and -5 stay arguments
  // although they begin with a dash.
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
  // In order: a value missing at the end, an empty value, an option or a dashed word that is no
  // number where a value should be, the same for a list option, a value given to a flag, and
  // unknown options before and after an argument. The -x refused here as a separate word is
  // accepted when written --json=-x.
  for (const Strings& line : {Strings{"test", "--json"}, Strings{"test", "--json", ""},
                              Strings{"test", "--json", "--raw"}, Strings{"test", "--json", "-x"},
                              Strings{"test", "--routine", "--json", "a"}, Strings{"test", "--raw=yes"},
                              Strings{"test", "--bogus"}, Strings{"test", "v", "--bogus=1"}}) {
    const Parsed parsed = Parse(line);
    EXPECT_EQ(parsed.status, 2) << testing::PrintToString(line);
  }
  // Without arguments, any argument is an unknown option.
  EXPECT_EQ(Parse({"test", "v"}, Arguments::None).status, 2);
  // The separator alone is refused too, although no argument follows it.
  EXPECT_EQ(Parse({"test", "--"}, Arguments::None).status, 2);
  EXPECT_EQ(Parse({"test", "--raw"}, Arguments::None).status, Proceed);
}

TEST(CommandLine, HelpWhereverItStands) {
  HelpCalls = 0;
  EXPECT_EQ(Parse({"test", "-h"}).status, 0);
  // Help is found behind an argument and a complete option, and its status is 0, not the 2 of a
  // usage error.
  EXPECT_EQ(Parse({"test", "v", "--json", "x", "--help"}).status, 0);
  EXPECT_EQ(HelpCalls, 2);
  // After "--" it is an argument like any other.
  EXPECT_EQ(Parse({"test", "--", "-h"}).status, Proceed);
  EXPECT_EQ(HelpCalls, 2);
}

TEST(CommandLine, TheProgramsLineEndsAtItsCommand) {
  // With CommandFirst the first word that is no option, verify, ends the parsing. What follows
  // would otherwise fail or call help: --json has no value, --bogus is unknown. All of it is
  // handed on untouched, for the command to read.
  const Parsed parsed = Parse({"floatbench", "--raw", "verify", "--json", "--bogus", "-h"},
                              Arguments::CommandFirst);
  EXPECT_EQ(parsed.status, Proceed);
  EXPECT_TRUE(parsed.raw);
  EXPECT_EQ(parsed.json, "");
  EXPECT_EQ(parsed.arguments, (std::vector<std::string>{"verify", "--json", "--bogus", "-h"}));
}

// ParseDigitList on TEXT: its status, the list and what it wrote on standard error.
struct ReadList {
  int status;
  DigitList list;
  std::string message;
};

// Points descriptor 2 at a temporary file during the call, so that the message can be compared
// word for word, then reads the file back.
ReadList ReadDigitList(const std::string& text) {
  const CommandLineSpec spec{"test", "usage: test\n", CountHelp, {}, Arguments::None};
  ReadList read{};
  read.list.size = -1;  // left as it is on a usage error
  std::FILE* captured = std::tmpfile();
  EXPECT_NE(captured, nullptr);
  // Anything written earlier must leave the buffer before the switch, or it would land in the
  // captured message.
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  dup2(fileno(captured), STDERR_FILENO);
  read.status = ParseDigitList(spec, text, read.list);
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  // The duplicated descriptor shares its file position with `captured`, so after the writes that
  // position is at the end of the message.
  std::rewind(captured);
  // An int, since EOF must stay distinct from every byte value.
  for (int c; (c = std::fgetc(captured)) != EOF;) read.message += static_cast<char>(c);
  std::fclose(captured);
  return read;
}

// Needs a size of zero or more: the -1 that ReadDigitList starts from would put the end of the
// range before its beginning.
std::vector<int> CountsOf(const DigitList& list) { return {list.counts, list.counts + list.size}; }

TEST(DigitList, ReadsCountsInIncreasingOrder) {
  struct Case {
    const char* text;
    std::vector<int> counts;
  };
  const Case cases[] = {
      {"7,15,18,19", {7, 15, 18, 19}},
      {"19,1,9", {1, 9, 19}},
      {"17", {17}},
      {"07,10", {7, 10}},
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
  };
  for (const Case& c : cases) {
    const ReadList read = ReadDigitList(c.text);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read.status, Proceed);
    EXPECT_EQ(read.message, "");
    EXPECT_EQ(CountsOf(read.list), c.counts);
    // Starts one below the smallest count and ends one past DigitListMax, so Has must also answer
    // false just outside the range.
    for (int d = 0; d <= DigitListMax + 1; ++d)
      EXPECT_EQ(read.list.Has(d), std::find(c.counts.begin(), c.counts.end(), d) != c.counts.end()) << d;
  }
}

TEST(DigitList, NamesTheItemAtFaultAndHowToWriteTheList) {
  const auto notACount = [](const std::string& item) {
    return "floatbench test: --digits takes counts from 1 to 19 separated by commas (such as 7,15,18,19), not '" +
           item + "'\nusage: test\n";
  };
  const std::string howTo = ": write counts from 1 to 19 separated by commas, such as 7,15,18,19\nusage: test\n";
  struct Case {
    const char* text;
    std::string message;
  };
  // The item is quoted exactly as it stands between its commas, so "7, 15" is blamed on " 15" with
  // its space. A number too large for an int gets the same message as 20. An empty item would show
  // nothing between the quotes, so there the whole list is quoted.
  const Case cases[] = {
      {"0", notACount("0")},
      {"7,20", notACount("20")},
      {"7,x,15", notACount("x")},
      {"-3", notACount("-3")},
      {"+3", notACount("+3")},
      {"7, 15", notACount(" 15")},
      {"1e1", notACount("1e1")},
      {"99999999999", notACount("99999999999")},
      {"7,,15", "floatbench test: --digits has an empty count in '7,,15'" + howTo},
      {"7,", "floatbench test: --digits has an empty count in '7,'" + howTo},
      {",7", "floatbench test: --digits has an empty count in ',7'" + howTo},
      {"15,7,15", "floatbench test: --digits names the count '15' twice: give each count once\nusage: test\n"},
  };
  for (const Case& c : cases) {
    const ReadList read = ReadDigitList(c.text);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read.status, 2);
    EXPECT_EQ(read.message, c.message);
    // The caller's list stays untouched even when good counts came before the bad one, as in
    // "7,20".
    EXPECT_EQ(read.list.size, -1);
  }
}

}  // namespace
