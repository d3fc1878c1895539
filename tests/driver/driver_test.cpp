// The report's test constants, and the program's command line: the help, the version, an
// unknown command, and the rules every command keeps alike.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "values/test_constants.h"

#include "tests/support/values.h"
#include "tests/support/program_runner.h"

using namespace floatbench;

namespace {

TEST(TestConstants, HoldTheX87BitPatterns) {
  // The constants are variables that this call fills, so it has to come before the checks.
  LoadTestConstants();
  struct Row {
    // References, so each row looks at the program's own variables and not at copies of them.
    const Real10& real10;
    const double& real8;
    uint16_t signExponent;
    uint64_t significand;
    uint64_t real8Bits;
  };
  // Both forms of a constant are checked apart because the shorter one is rounded. The REAL8 of
  // MyLG2 shows it: cutting the 11 lowest bits off its significand would leave a pattern ending in
  // FE, but those bits are more than half a unit, so it rounds up to FF. The other four round
  // down.
  const Row rows[] = {
      {MyPI, MyPI_R8, 0x4000, 0xC90FDAA22168C235, 0x400921FB54442D18},
      {MyL2E, MyL2E_R8, 0x3FFF, 0xB8AA3B295C17F0BC, 0x3FF71547652B82FE},
      {MyL2T, MyL2T_R8, 0x4000, 0xD49A784BCD1B8AFE, 0x400A934F0979A371},
      {MyLG2, MyLG2_R8, 0x3FFD, 0x9A209A84FBCFF799, 0x3FD34413509F79FF},
      {MyLN2, MyLN2_R8, 0x3FFE, 0xB17217F7D1CF79AC, 0x3FE62E42FEFA39EF},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.real10.signExponent, row.signExponent);
    EXPECT_EQ(row.real10.significand, row.significand);
    // Compared as bits, so a constant that is off by its last bit fails.
    EXPECT_EQ(BitsOf(row.real8), row.real8Bits);
  }
  // Cleared first, because the values loaded above are the right ones already: without this the
  // checks below would pass even if ReloadPi did nothing.
  MyPI = Real10{};
  MyPI_R8 = 0;
  ReloadPi();
  EXPECT_EQ(MyPI.significand, 0xC90FDAA22168C235u);
  EXPECT_EQ(BitsOf(MyPI_R8), 0x400921FB54442D18u);
}

TEST(Program, UnknownCommandIsAUsageErrorNamingTheNearest) {
  struct Case {
    const char* word;
    const char* message;
  };
  // The near misses cover a wrong capital, a missing letter and two letters swapped; a word far
  // from every name gets no suggestion. A word that begins with '-' is called an option, any other
  // a command.
  const Case cases[] = {
      {"frobnicate", "floatbench: unknown command 'frobnicate'\n"},
      {"--frobnicate", "floatbench: unknown option '--frobnicate'\n"},
      {"Verify", "floatbench: unknown command 'Verify'; did you mean 'verify'?\n"},
      {"conver", "floatbench: unknown command 'conver'; did you mean 'convert'?\n"},
      {"comapre", "floatbench: unknown command 'comapre'; did you mean 'compare'?\n"},
      {"--verbose", "floatbench: unknown option '--verbose'; did you mean '--version'?\n"},
      {"-v", "floatbench: unknown option '-v'; did you mean '-V'?\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = RunProgram({FLOATBENCH_BINARY, c.word});
    EXPECT_EQ(result.exitCode, 2) << c.word;
    EXPECT_EQ(result.output, "") << c.word;
    // The whole of standard error is compared, so the pointer to the help must be there and
    // nothing may come after it.
    EXPECT_EQ(result.errorOutput, std::string(c.message) + "(floatbench --help lists the commands)\n");
  }
}

// A command's unknown option names the nearest of its own; an argument where it takes options
// only is a stray one, not an option.
TEST(Program, UnknownOptionsAndStrayArgumentsOfACommand) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // In the case with "--count 10 extra" the 10 belongs to the option, so the stray argument is the
  // word after it. The options suggested belong to the command given, not to the program as a
  // whole.
  const Case cases[] = {
      {{"compare", "--repetition", "3"}, "floatbench compare: unknown option '--repetition'; did you mean '--repetitions'?\n"},
      {{"convert", "str", "--formt", "%f", "1"}, "floatbench convert: unknown option '--formt'; did you mean '--format'?\n"},
      {{"verify", "--cuont", "5"}, "floatbench verify: unknown option '--cuont'; did you mean '--count'?\n"},
      {{"verify", "--frobnicate"}, "floatbench verify: unknown option '--frobnicate'\n"},
      {{"verify", "--count", "10", "extra"}, "floatbench verify: stray argument 'extra': verify takes options only\n"},
      {{"compare", "pi"}, "floatbench compare: stray argument 'pi': compare takes options only\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {FLOATBENCH_BINARY};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramResult result = RunProgram(arguments);
    EXPECT_EQ(result.exitCode, 2) << c.message;
    EXPECT_EQ(result.output, "") << c.message;
    // Compares the first line alone, its line break included. If there is no line break, npos + 1
    // is 0 and the empty string fails against the message.
    EXPECT_EQ(result.errorOutput.substr(0, result.errorOutput.find('\n') + 1), c.message);
  }
}

// Every command's usage error ends with where to read more.
TEST(Program, EveryUsageErrorEndsWithTheHelpToRead) {
  for (const char* command : {"convert", "verify", "compare", "diff", "plugins"}) {
    const ProgramResult result = RunProgram({FLOATBENCH_BINARY, command, "--frobnicate"});
    EXPECT_EQ(result.exitCode, 2) << command;
    const std::string end = std::string("\n(floatbench ") + command + " --help tells more)\n";
    // Needed before the next line: with an output shorter than the ending, the unsigned
    // subtraction would wrap round and substr would throw, not report a failed check.
    ASSERT_GE(result.errorOutput.size(), end.size()) << result.errorOutput;
    EXPECT_EQ(result.errorOutput.substr(result.errorOutput.size() - end.size()), end) << result.errorOutput;
  }
}

TEST(Program, VersionNamesTheVersionAndTheCommit) {
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "--version"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errorOutput, "");
  // The pieces are joined by the compiler, so FLOATBENCH_VERSION has to be defined as a string
  // literal.
  const std::string start = "floatbench " FLOATBENCH_VERSION " (commit ";
  // Stops the test on a mismatch, since the code below cuts the output at the length of this
  // beginning.
  ASSERT_EQ(result.output.rfind(start, 0), 0u) << result.output;
  // What git describe names the commit by ("e4b44d49c353", "-dirty" after it for a changed
  // tree), or "unknown" outside a git checkout: one word, then the line's end.
  const std::string commit = result.output.substr(start.size());
  // Finds the end of the commit's name as the first character that cannot belong to it, which
  // should be the closing bracket. An end above 0 means that the name is not empty.
  const size_t end = commit.find_first_not_of(
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-_");
  EXPECT_GT(end, 0u) << commit;
  // The bracket and the line break must be all that is left, so a second word or a second line
  // fails.
  EXPECT_EQ(commit.substr(end), ")\n") << commit;
  EXPECT_EQ(RunProgram({FLOATBENCH_BINARY, "-V"}).output, result.output);
  // Before a command it is the program's; after one it is the command's, which has none.
  EXPECT_EQ(RunProgram({FLOATBENCH_BINARY, "-V", "verify"}).output, result.output);
  EXPECT_EQ(RunProgram({FLOATBENCH_BINARY, "verify", "--version"}).exitCode, 2);
}

// The rules every command keeps alike, command by command.
TEST(Program, EveryCommandTakesHAsHelp) {
  for (const char* command : {"convert", "verify", "compare", "diff"}) {
    const ProgramResult help = RunProgram({FLOATBENCH_BINARY, command, "--help"});
    EXPECT_EQ(help.exitCode, 0) << command;
    // The usage line must open the help; the space after the command's name keeps a longer name
    // from matching.
    EXPECT_EQ(help.output.rfind(std::string("usage: floatbench ") + command + " ", 0), 0u) << command;
    EXPECT_NE(help.output.find("\n  -h, --help "), std::string::npos) << command;
    EXPECT_NE(help.output.find("\nexit status: "), std::string::npos) << command;
    const ProgramResult h = RunProgram({FLOATBENCH_BINARY, command, "-h"});
    EXPECT_EQ(h.exitCode, 0) << command;
    // The short form is held to the same text as the long one, so the checks made on --help above
    // count for both.
    EXPECT_EQ(h.output, help.output) << command;
  }
  EXPECT_EQ(RunProgram({FLOATBENCH_BINARY, "-h"}).output, RunProgram({FLOATBENCH_BINARY, "--help"}).output);
  // Of the plugins command just the exit status section is checked here.
  EXPECT_NE(RunProgram({FLOATBENCH_BINARY, "plugins", "--help"}).output.find("\nexit status: "), std::string::npos);
}

// The statuses a person can meet, each in the help of the command that ends with it.
TEST(Program, EveryHelpListsItsExitStatuses) {
  struct Case {
    const char* command;  // nullptr: the program's own help
    // Searched for as it stands, line breaks included, so rewrapping a help text can fail this
    // test although no word changed.
    const char* says;
  };
  // The statuses above 128 are a shell's way of reporting a signal, 128 plus its number: 139 is
  // 128 + 11, a segmentation fault, and 130 is 128 + 2, Ctrl-C.
  const Case cases[] = {
      {nullptr, "\nexit status of the report, --version and --help: 0 done"},
      {nullptr, "130 in a shell for Ctrl-C, with the terminal restored; on Windows 0xC000013A.\n"},
      {"convert", "2 a usage error. A plugin's converter that crashes ends the command,\n"},
      {"convert", "number: 139 a segmentation fault, 135 a bus error, 136 an arithmetic exception, 132 an\n"
                  "illegal instruction; on Windows the exception's code (0xC0000005 an access violation).\n"},
      {"verify", "a plugin's converter broke its contract or crashed, which ends\nits worker"},
      {"compare", "usage error, among them an --inputs that is neither a set nor a file."},
      {"compare", "one that crashes in a timed call ends the command by the crash's signal (139 in a\n"},
      {"plugins", "exit status: 0 every plugin listed, 1 a plugin could not be used"},
      {"diff", "\nexit status: 0 done, whatever the verdicts; 1 a file could not be read"},
  };
  for (const Case& c : cases) {
    const ProgramResult help = c.command == nullptr ? RunProgram({FLOATBENCH_BINARY, "--help"})
                                                    : RunProgram({FLOATBENCH_BINARY, c.command, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The command is replaced by the program's name when it is nullptr, because a null text must
    // not be written to the stream.
    EXPECT_NE(help.output.find(c.says), std::string::npos) << (c.command ? c.command : "floatbench") << ": " << c.says;
  }
}

TEST(Program, AnOptionValueThatIsAnOptionIsAUsageError) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // What follows the option decides the message. One of the command's options, or "--", means that
  // the value was forgotten; something else with a leading '-', such as "-x" or "-%f", may be
  // meant as a value, so the message adds how to write it with '='.
  const Case cases[] = {
      {{"convert", "str", "--format", "--raw", "1"}, "floatbench convert: missing value after '--format'\n"},
      {{"convert", "all", "--type", "--", "1"}, "floatbench convert: missing value after '--type'\n"},
      {{"verify", "--json", "--count", "5"}, "floatbench verify: missing value after '--json'\n"},
      {{"verify", "--seed", "--workers=2"}, "floatbench verify: missing value after '--seed'\n"},
      {{"compare", "--json", "--csv", "out.csv"}, "floatbench compare: missing value after '--json'\n"},
      // A value that begins with '-' and is no option: written with '=' it would be taken.
      {{"compare", "--inputs", "-x"},
       "floatbench compare: missing value after '--inputs': a value that begins with '-' is written with '=', "
       "as '--inputs=-x'\n"},
      {{"convert", "str", "--format", "-%f", "1"},
       "floatbench convert: missing value after '--format': a value that begins with '-' is written with '=', "
       "as '--format=-%f'\n"},
      {{"diff", "a.json", "b.json", "--json", "--markdown", "x.md"}, "floatbench diff: missing value after '--json'\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {FLOATBENCH_BINARY};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramResult result = RunProgram(arguments);
    EXPECT_EQ(result.exitCode, 2) << c.message;
    EXPECT_EQ(result.output, "") << c.message;
    EXPECT_EQ(result.errorOutput.substr(0, result.errorOutput.find('\n') + 1), c.message);
    // The usage shown must be that of the command given, which is the first argument of each case.
    EXPECT_NE(result.errorOutput.find("\nusage: floatbench " + c.arguments[0] + " "), std::string::npos)
        << result.errorOutput;
  }
  // Given with '=', a value is taken as it is.
  const ProgramResult dash = RunProgram({FLOATBENCH_BINARY, "convert", "str", "--format=-%f", "2"});
  EXPECT_EQ(dash.exitCode, 0) << dash.errorOutput;
  // The '-' is plain text in front of the %f, so the value 2 is printed as "-2.000000".
  EXPECT_EQ(dash.output, "-2.000000\n");
}

TEST(Program, AResultFileThatCannotBeWrittenIsAFailureInEveryCommand) {
  // The folder does not exist, so the file cannot be created whatever the user's rights are.
  const char* const path = "/nonexistent-folder/result";
  // Each list ends with an option that takes a file, since the path is added last. The first list
  // names its type because the braces after it have none of their own for the loop to deduce.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"verify", "--count", "10", "--json"},
        {"compare", "--inputs", "pi", "--json"}, {"compare", "--inputs", "pi", "--csv"},
        {"compare", "--inputs", "pi", "--svg"}, {"compare", "--inputs", "pi", "--markdown"},
        {"verify", "--count", "10", "--markdown"}}) {
    std::vector<std::string> line = {FLOATBENCH_BINARY};
    line.insert(line.end(), arguments.begin(), arguments.end());
    line.push_back(path);
    const ProgramResult result = RunProgram(line);
    EXPECT_EQ(result.exitCode, 1) << arguments[0] << " " << arguments.back();
    // Nothing may be printed before the failure: the command has to find out that the file cannot
    // be written before it shows any result.
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errorOutput, "floatbench " + arguments[0] + ": cannot write '" + path +
                                      "': No such file or directory\n");
  }
}

TEST(Program, HelpGivesEveryCommandItsUsage) {
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "--help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errorOutput, "");
  // Each text runs on into the description under the usage line, so the usage and its explanation
  // must stand together. In the first one the line break right after "floatbench" picks out the
  // call without a command from all the others.
  for (const char* line :
       {"usage: floatbench\n      run the report",
        "usage: floatbench convert ROUTINE [--format TEXT] [--type TYPE] [--raw] [VALUE...]\n"
        "      one routine (str strexact r8tostr floattostr dwtoa u64tostr printf, or a plugin's\n"
        "      plugin:NAME) or all on values",
        "usage: floatbench verify [--count N] [--seed S] [--routine NAME] [--workers W]\n"
        "                         [--plugin PATH] [--json FILE] [--csv FILE] [--svg FILE]\n"
        "                         [--markdown FILE] [--shard K/N | --merge PART.json...]\n      how often",
        "usage: floatbench compare [--inputs SET|FILE] [--type TYPE] [--digits LIST]\n"
        "                          [--filter REGEX] [--repetitions N] [--plugin PATH] [--json FILE]\n"
        "                          [--csv FILE] [--svg FILE] [--markdown FILE]\n      cycles per call",
        "usage: floatbench diff OLD.json NEW.json [--json FILE] [--markdown FILE]\n"
        "                       [--fail-on-slower PCT]\n      two result files of compare",
        "usage: floatbench -V | --version\n      the version and the commit",
        "usage: floatbench -h | --help\n      this help"})
    EXPECT_NE(result.output.find(line), std::string::npos) << line;
}

}  // namespace
