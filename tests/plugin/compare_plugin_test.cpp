// `floatbench compare --plugin`: a plugin's converter timed and judged in the groups whose job it
// does, and every way a plugin can break its contract ending the run before anything is written.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "compare/rows.h"
#include "tests/support/readers.h"
#include "tests/plugin/crash.h"
#include "tests/plugin/german_locale.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

using namespace readers;

namespace {

const std::string PluginRow = "plugin test/scientific";

TEST(CompareWithAPlugin, TimesAndJudgesTheConverterInEachGroupOfItsJob) {
  TempFolder folder;
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", "pi", "--filter", "plugin",
                                           "--plugin", PLUGIN_none, "--json", folder / "pi.json"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  Json document;
  ASSERT_TRUE(JsonReader(ReadFile(folder / "pi.json")).Read(&document));
  const std::vector<Json>& plugins = document["context"]["options"]["plugins"].items;
  ASSERT_EQ(plugins.size(), 1u);
  EXPECT_EQ(plugins[0].text, PLUGIN_none);

  // A REAL8 converter that takes the digit count joins every REAL8 group that counts digits,
  // beside the group's snprintf row; the x87 groups take REAL10 converters only.
  std::vector<std::string> groups;
  for (const Json& group : document["inputSets"].items.at(0)["groups"].items) {
    groups.push_back(group["group"].text);
    ASSERT_EQ(group["rows"].items.size(), 2u) << group["group"].text;
    bool found = false;
    for (const Json& row : group["rows"].items) {
      if (row["routine"].text != PluginRow) continue;
      found = true;
      EXPECT_EQ(row["correct"].number, row["texts"].number) << group["group"].text;
      EXPECT_GT(row["cycles"].number, 0) << group["group"].text;
      EXPECT_GT(row["ratio"].number, 0) << group["group"].text;
    }
    EXPECT_TRUE(found) << group["group"].text;
  }
  EXPECT_EQ(groups, (std::vector<std::string>{"7 digits", "15 digits", "17 digits", "18 digits", "19 digits"}));
  EXPECT_NE(result.output.find("  " + PluginRow), std::string::npos) << result.output;
}

// What a plugin writes to standard output itself goes to standard error when the results go
// to standard output: never among them.
TEST(CompareWithAPlugin, APluginsOwnOutputStaysOutOfResultsOnStandardOutput) {
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", "pi", "--filter",
                                           "plugin|^R8ToStr$", "--plugin", PLUGIN_prints, "--json", "-"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  Json document;
  EXPECT_TRUE(JsonReader(result.output).Read(&document)) << result.output;
  EXPECT_EQ(result.output.find("chatter"), std::string::npos);
  EXPECT_NE(result.errorOutput.find("chatter while loaded\n"), std::string::npos) << result.errorOutput;
  EXPECT_NE(result.errorOutput.find("  " + PluginRow), std::string::npos) << "the table: " << result.errorOutput;
}

// A plugin that sets the process's locale to a German one (a decimal comma) changes none of
// compare's texts: its JSON stays JSON, its CSV records keep their width, its rows their figures.
TEST(CompareWithAPlugin, APluginThatSetsTheLocaleChangesNoText) {
  const GermanLocale german;
  ASSERT_TRUE(german.Ready()) << "localedef could not build de_DE.UTF-8";
  TempFolder folder;
  const ProgramResult result =
      RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", "pi", "--filter", "plugin|^R8ToStr$", "--plugin",
                  PLUGIN_sets_locale, "--json", folder / "pi.json", "--csv", folder / "pi.csv"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  Json document;
  ASSERT_TRUE(JsonReader(ReadFile(folder / "pi.json")).Read(&document)) << ReadFile(folder / "pi.json");
  std::vector<std::vector<std::string>> records;
  ASSERT_TRUE(ReadCsv(ReadFile(folder / "pi.csv"), &records));
  ASSERT_GT(records.size(), 1u);
  for (const std::vector<std::string>& record : records) EXPECT_EQ(record.size(), records[0].size());
  for (const Json& group : document["inputSets"].items.at(0)["groups"].items)
    for (const Json& row : group["rows"].items) {
      EXPECT_EQ(row["correct"].number, row["texts"].number) << row["routine"].text;
      // A figure, not a text: "83,20" would have broken the document (the figure itself may be 0
      // on a loaded machine, where no sample is accepted).
      EXPECT_EQ(row["ns"].kind, Json::Number) << row["routine"].text;
    }
  EXPECT_EQ(result.output.find("0,"), std::string::npos) << result.output;
}

// Each kind of converter in the group of its job, judged on every value of the set; the kinds no
// group takes named and left out.
TEST(CompareWithAPlugin, EachKindOfConverterJoinsTheGroupsOfItsJob) {
  TempFolder folder;
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", "random", "--filter", "plugin",
                                           "--plugin", PLUGIN_other_kinds, "--json", folder / "random.json"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::string leftOut = std::string("floatbench compare: plugin ") + PLUGIN_other_kinds + ", converter '";
  // A build without some peers says so after the plugins' notices.
  const char* missingPeers = floatbench::compare::MissingPeers();
  EXPECT_EQ(result.errorOutput,
            leftOut + "fixed' (real8, digits after the point): no group of compare does its job; left out\n" +
                (missingPeers == nullptr ? "" : std::string("floatbench compare: ") + missingPeers + "\n"));
  Json document;
  ASSERT_TRUE(JsonReader(ReadFile(folder / "random.json")).Read(&document));
  std::vector<std::string> joined;
  for (const Json& group : document["inputSets"].items.at(0)["groups"].items)
    for (const Json& row : group["rows"].items) {
      if (row["routine"].text.rfind("plugin ", 0) != 0) continue;
      joined.push_back(group["group"].text + ": " + row["routine"].text);
      EXPECT_EQ(row["texts"].number, 1024) << row["routine"].text;
      EXPECT_EQ(row["correct"].number, row["texts"].number) << row["routine"].text;
    }
  EXPECT_EQ(joined, (std::vector<std::string>{
                        "7 digits: plugin test/scientific", "15 digits: plugin test/scientific",
                        "17 digits: plugin test/scientific", "18 digits: plugin test/scientific",
                        "19 digits: plugin test/scientific",
                        "shortest: plugin test/shortest", "integers: plugin test/decimal",
                        "18 digits, x87 extended: plugin test/scientific-real10",
                        "19 digits, x87 extended: plugin test/scientific-real10",
                        "9 digits, REAL4: plugin test/nine-real4"}));
}

// A converter that writes 17 significant digits (a double's round-trip precision) is timed and
// judged in the 17-digit group beside that group's snprintf row, and in no other group.
TEST(CompareWithAPlugin, ASeventeenDigitConverterIsJudgedInTheSeventeenDigitGroup) {
  TempFolder folder;
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", "random", "--filter", "plugin",
                                           "--plugin", PLUGIN_seventeen, "--json", folder / "random.json"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  Json document;
  ASSERT_TRUE(JsonReader(ReadFile(folder / "random.json")).Read(&document));
  const std::vector<Json>& groups = document["inputSets"].items.at(0)["groups"].items;
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]["group"].text, "17 digits");
  EXPECT_EQ(groups[0]["digits"].number, 17);
  EXPECT_EQ(groups[0]["reference"].text, "snprintf \"%.16e\"");
  std::vector<std::string> routines;
  for (const Json& row : groups[0]["rows"].items) {
    routines.push_back(row["routine"].text);
    EXPECT_EQ(row["texts"].number, 1024) << row["routine"].text;
    EXPECT_EQ(row["correct"].number, 1024) << row["routine"].text;
  }
  std::sort(routines.begin(), routines.end());
  EXPECT_EQ(routines, (std::vector<std::string>{"plugin test/seventeen", "snprintf \"%.16e\""}));
  EXPECT_NE(result.output.find("\n  17 digits  "), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("\n  plugin test/seventeen  "), std::string::npos) << result.output;
}

// A converter that writes a count --digits did not name adds that count's group, with every
// built-in row of it, after the named ones in order of count; the converter is judged there.
TEST(CompareWithAPlugin, AConverterOfACountNotNamedAddsItsGroup) {
  const ProgramResult list =
      RunProgram({FLOATBENCH_BINARY, "compare", "--list", "--digits", "7", "--plugin", PLUGIN_seventeen});
  ASSERT_EQ(list.exitCode, 0) << list.errorOutput;
  const size_t seven = list.output.find("\n7 digits (REAL8 values)\n"), seventeen = list.output.find("\n17 digits (REAL8 values)\n");
  ASSERT_NE(seven, std::string::npos) << list.output;
  ASSERT_NE(seventeen, std::string::npos) << list.output;
  EXPECT_LT(seven, seventeen);
  EXPECT_NE(list.output.find("  Str$ \"%Hf\" REAL8\n", seventeen), std::string::npos) << list.output;
  EXPECT_NE(list.output.find("  plugin test/seventeen\n", seventeen), std::string::npos) << list.output;
  EXPECT_EQ(list.output.find("\n15 digits"), std::string::npos) << list.output;
  EXPECT_EQ(list.output.find("\n17 digits, x87 extended"), std::string::npos) << list.output;

  const ProgramResult run = RunProgram({FLOATBENCH_BINARY, "compare", "--digits", "7", "--inputs", "random", "--filter",
                                        "plugin", "--plugin", PLUGIN_seventeen, "--json", "-"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  Json document;
  ASSERT_TRUE(JsonReader(run.output).Read(&document)) << run.output;
  const std::vector<Json>& groups = document["inputSets"].items.at(0)["groups"].items;
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]["group"].text, "17 digits");
  EXPECT_EQ(groups[0]["reference"].text, "snprintf \"%.16e\"");
  std::vector<std::string> routines;
  for (const Json& row : groups[0]["rows"].items) {
    routines.push_back(row["routine"].text);
    EXPECT_EQ(row["correct"].number, 1024) << row["routine"].text;
  }
  std::sort(routines.begin(), routines.end());
  EXPECT_EQ(routines, (std::vector<std::string>{"plugin test/seventeen", "snprintf \"%.16e\""}));
}

// A converter that takes its count joins every count group of its type that --digits names,
// and no other.
TEST(CompareWithAPlugin, AConverterThatTakesACountJoinsEveryGroupOfTheDigits) {
  const ProgramResult result =
      RunProgram({FLOATBENCH_BINARY, "compare", "--list", "--digits", "4,11", "--plugin", PLUGIN_other_kinds});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  std::vector<std::string> joined;
  std::string group;
  for (size_t start = 0, end; (end = result.output.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = result.output.substr(start, end - start);
    if (!line.empty() && line[0] != ' ') group = line;
    else if (line == "  plugin test/scientific" || line == "  plugin test/scientific-real10")
      joined.push_back(group + ":" + line.substr(1));
  }
  EXPECT_EQ(joined, (std::vector<std::string>{
                        "4 digits (REAL8 values): plugin test/scientific",
                        "11 digits (REAL8 values): plugin test/scientific",
                        "4 digits, x87 extended (REAL10 values): plugin test/scientific-real10",
                        "11 digits, x87 extended (REAL10 values): plugin test/scientific-real10"}));
}

// The shortest judge says which rule a wrong shortest text breaks: fewer digits would read back
// ("not shortest"), or a text of as many lies closer ("not closest"); the table shows it as the
// row's worst. The built-in shortest rows, Dragonbox's among them, are judged right throughout.
TEST(CompareWithAPlugin, AWrongShortestTextIsJudgedByTheRuleItBreaks) {
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", "random", "--filter",
                                           "plugin|shortest|Shortest|Dragonbox|\\{\\}", "--plugin",
                                           PLUGIN_wrong_shortest, "--json", "-"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  Json document;
  ASSERT_TRUE(JsonReader(result.output).Read(&document)) << result.output;
  std::vector<std::string> judged;
  for (const Json& group : document["inputSets"].items.at(0)["groups"].items) {
    if (group["group"].text != "shortest") continue;
    for (const Json& row : group["rows"].items) {
      const std::string& routine = row["routine"].text;
      EXPECT_EQ(row["texts"].number, 1024) << routine;
      if (routine.rfind("plugin ", 0) != 0) {
        EXPECT_EQ(row["correct"].number, 1024) << routine;
        EXPECT_EQ(row["worst"].kind, Json::Null) << routine;
        judged.push_back(routine);
        continue;
      }
      EXPECT_LT(row["correct"].number, 1024) << routine;
      EXPECT_EQ(row["worst"]["units"].kind, Json::Null) << routine;
      judged.push_back(routine + ": " + row["worst"]["kind"].text);
    }
  }
  std::vector<std::string> expected = {"StrShortest REAL8", "std::to_chars scientific shortest"};
  if (FLOATBENCH_HAVE_FMT) expected.push_back("{fmt} \"{}\"");
  if (FLOATBENCH_HAVE_DOUBLE_CONVERSION) expected.push_back("double-conversion ToShortest");
  if (FLOATBENCH_HAVE_DRAGONBOX) expected.push_back("Dragonbox to_chars");
  expected.push_back("plugin test/seventeen: not shortest");
  expected.push_back("plugin test/farther: not closest");
  // The rows stand in the order of their speed.
  std::sort(judged.begin(), judged.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(judged, expected);
  // The table names the same words in the worst column.
  EXPECT_NE(result.errorOutput.find("not shortest"), std::string::npos) << result.errorOutput;
  EXPECT_NE(result.errorOutput.find("not closest"), std::string::npos) << result.errorOutput;
}

// The ties show a converter's rounding of halfway cases, which no other set holds: one that
// rounds every exact tie up is right on about half of them (where the even digit lies above),
// on every near-tie and on every value of the random set; one that cuts 15 digits off instead of
// rounding them is wrong in its own group on all three. The table shows the JSON's shares.
TEST(CompareWithAPlugin, TheTiesShowAConverterThatRoundsThemUp) {
  TempFolder folder;
  const std::vector<std::string> countGroups = {"7 digits", "15 digits", "17 digits", "18 digits", "19 digits"};
  for (const std::string set : {"ties", "near-ties", "random"}) {
    SCOPED_TRACE(set);
    const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", set, "--filter", "plugin",
                                             "--plugin", PLUGIN_wrong_rounding, "--json", folder / "r.json"});
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    Json document;
    ASSERT_TRUE(JsonReader(ReadFile(folder / "r.json")).Read(&document));
    std::vector<std::string> groups, truncated;
    for (const Json& group : document["inputSets"].items.at(0)["groups"].items) {
      const std::string& name = group["group"].text;
      groups.push_back(name);
      for (const Json& row : group["rows"].items) {
        const std::string& routine = row["routine"].text;
        if (routine.rfind("plugin ", 0) != 0) continue;
        SCOPED_TRACE(name + ": " + routine);
        ASSERT_GT(row["texts"].number, 100);
        const double share = row["correct"].number / row["texts"].number;
        EXPECT_NEAR(row["correctShare"].number, share, 0.00005);
        if (routine == "plugin test/truncated") {
          truncated.push_back(name);
          EXPECT_LT(share, 0.9);
        } else if (set == "ties") {
          EXPECT_GT(share, 0.4);
          EXPECT_LT(share, 0.6);
          EXPECT_EQ(row["worst"]["units"].number, 1);
        } else {
          EXPECT_EQ(share, 1.0);
        }
        char shown[16];
        std::snprintf(shown, sizeof shown, "%5.1f %%", 100 * share);
        const size_t line = result.output.find("\n  " + routine + " ", result.output.find("\n  " + name + " "));
        ASSERT_NE(line, std::string::npos) << result.output;
        EXPECT_NE(result.output.substr(line, result.output.find('\n', line + 1) - line).find(shown), std::string::npos)
            << shown << " in " << result.output;
      }
    }
    EXPECT_EQ(groups, countGroups);
    EXPECT_EQ(truncated, std::vector<std::string>{"15 digits"});
  }
}

// Wrong REAL4 converters are judged wrong in the REAL4 groups beside rows that are right: one
// that cuts six digits off rather than rounding them (about half its texts wrong, a unit off at
// worst), one that writes nine digits where fewer read back ("not shortest"). The six-digit
// group is there for the converter's count, though --digits names only 9.
TEST(CompareWithAPlugin, AWrongReal4ConverterIsJudgedBelowTheRightRows) {
  const ProgramResult result =
      RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", "random", "--digits", "9", "--filter",
                  "plugin|^StrExact \"%6f\" REAL4$|^StrShortest REAL4$", "--plugin", PLUGIN_wrong_real4, "--json", "-"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  Json document;
  ASSERT_TRUE(JsonReader(result.output).Read(&document)) << result.output;
  std::vector<std::string> judged;
  for (const Json& group : document["inputSets"].items.at(0)["groups"].items)
    for (const Json& row : group["rows"].items) {
      const std::string& routine = row["routine"].text;
      SCOPED_TRACE(routine);
      EXPECT_EQ(row["texts"].number, 1024);
      if (routine.rfind("plugin ", 0) != 0) {
        EXPECT_EQ(row["correct"].number, 1024);
        judged.push_back(group["group"].text + ": " + routine);
        continue;
      }
      EXPECT_LT(row["correct"].number, 1024);
      judged.push_back(group["group"].text + ": " + routine);
      if (group["group"].text == "6 digits, REAL4") {
        EXPECT_GT(row["correct"].number, 0.3 * 1024);
        EXPECT_LT(row["correct"].number, 0.7 * 1024);
        EXPECT_EQ(row["worst"]["units"].number, 1);
      } else {
        EXPECT_EQ(row["worst"]["units"].kind, Json::Null);
        EXPECT_EQ(row["worst"]["kind"].text, "not shortest");
      }
    }
  std::sort(judged.begin(), judged.end());
  EXPECT_EQ(judged, (std::vector<std::string>{
                        "6 digits, REAL4: StrExact \"%6f\" REAL4",
                        "6 digits, REAL4: plugin test/truncated-real4",
                        "6 digits, REAL4: snprintf \"%.5e\" float",
                        "shortest, REAL4: StrShortest REAL4",
                        "shortest, REAL4: plugin test/nine-digits-real4",
                    }));
}

// --list with a plugin names its rows under the groups they join, after the built-in rows, and
// loads the plugin as a run does (the converters no group takes named).
TEST(CompareWithAPlugin, ListNamesThePluginsRowsInTheirGroups) {
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "compare", "--list", "--plugin", PLUGIN_other_kinds});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  for (const char* part : {"\n7 digits (REAL8 values)\n", "  plugin test/scientific\n\n15 digits (REAL8 values)\n",
                           "  Dragonbox to_chars\n  plugin test/shortest\n\nintegers (int32 values)\n",
                           "  std::to_chars int\n  plugin test/decimal\n",
                           "  plugin test/scientific-real10\n"})
    if (FLOATBENCH_HAVE_DRAGONBOX || std::strstr(part, "Dragonbox") == nullptr) {
      EXPECT_NE(result.output.find(part), std::string::npos) << part << "\n" << result.output;
    }
  EXPECT_NE(result.errorOutput.find("converter 'fixed' (real8, digits after the point): no group of compare does its job; left out"),
            std::string::npos)
      << result.errorOutput;
}

TEST(CompareWithAPlugin, ABadPluginEndsTheRunNamingItWithNoTableAndNoFile) {
  TempFolder folder;
  {
    std::ofstream values(folder / "values");
    values << "1\n2\n3\n";  // 2 is the value the crashing plugin dies on
  }
  const std::string calls = ", converter 'scientific': ", input = " on input 0x3FF0000000000000";
  const struct {
    const char* path;
    std::string says;
    int exitCode = 1;
  } cases[] = {
      {PLUGIN_no_entry, ": exports no function floatbench_plugin"},
      {PLUGIN_other_abi, ": made for plugin ABI version 2; this floatbench takes version 1"},
      {PLUGIN_two_of_a_name, ": two converters are named 'scientific'"},
      {PLUGIN_overrun, calls + "wrote past the end of its buffer (capacity 128)" + input},
      {PLUGIN_wrong_length,
       calls + "returned a length beyond the end of its text (or a text with a zero byte)" + input},
      {PLUGIN_changes_control_word, calls + "changed the x87 control word" + input},
      {PLUGIN_leaves_a_register, calls + "changed the x87 register stack" + input},
      {PLUGIN_changes_sse_rounding, calls + "changed the SSE control register" + input},
      {PLUGIN_crashes, calls + "crashed (" + CrashName + ") on input 0x4000000000000000", IsolatedCrashExitCode},
  };
  for (const auto& bad : cases) {
    const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", folder / "values",
                                             "--plugin", bad.path, "--json", folder / "run.json"});
    EXPECT_EQ(result.exitCode, bad.exitCode) << bad.path;
    EXPECT_EQ(result.errorOutput, std::string("floatbench compare: plugin ") + bad.path + bad.says + "\n");
    EXPECT_EQ(result.output, "") << bad.path;
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"values"}) << bad.path;
  }
}

// Whatever ends the run inside a plugin's code, in the check of its texts (a child process on
// Linux) or after it (the judging and timing in the program itself): a message that names the
// plugin and the converter, a failure, no table, the older result file kept and no temporary.
TEST(CompareWithAPlugin, WhateverEndsThePluginsCodeIsNamedAndLeavesTheOlderFile) {
  TempFolder folder;
  std::ofstream(folder / "values", std::ios::binary) << "1\n2\n3\n";
  std::ofstream(folder / "run.json", std::ios::binary) << "old\n";
  const std::string calls = ", converter 'scientific': ", onTwo = " on input 0x4000000000000000";
  const struct {
    const char* path;
    const char* inputs;
    std::string says;
    int exitCode;
  } cases[] = {
      {PLUGIN_exits, "values", calls + "called exit" + onTwo, 1},
      {PLUGIN_exits_later, "pi", calls + "called exit while it was timed", 1},
      {PLUGIN_crashes_later, "pi", calls + "crashed (" + CrashName + ") while it was timed", CrashExitCode},
      // The buffer of the calls that are not checked one by one lies between inaccessible
      // pages, a guard band before it.
      {PLUGIN_overruns_later, "pi", calls + "crashed (" + CrashName + ") while it was timed", CrashExitCode},
      {PLUGIN_underruns_later, "pi", calls + "wrote before the start of its buffer while it was timed", 1},
      {PLUGIN_loops, "values", calls + "took longer than 1 s" + onTwo, 1},
#ifndef _WIN32
      {PLUGIN_aborts, "values", calls + "crashed (aborted)" + onTwo, IsolatedCrashExitCode},
#endif
  };
  for (const auto& bad : cases) {
    const std::string inputs = std::strcmp(bad.inputs, "pi") == 0 ? "pi" : folder / bad.inputs;
    const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", inputs, "--filter", "plugin",
                                             "--plugin", bad.path, "--time-limit", "1", "--json", folder / "run.json"});
    EXPECT_EQ(result.exitCode, bad.exitCode) << bad.path;
    // The last line (a build without the optional peers says so first, before any row is timed).
    const std::string says = std::string("floatbench compare: plugin ") + bad.path + bad.says + "\n";
    EXPECT_TRUE(result.errorOutput.ends_with(says) && result.errorOutput.find(says) == result.errorOutput.rfind(says))
        << result.errorOutput;
    EXPECT_EQ(result.output, "") << bad.path;
    EXPECT_EQ(ReadFile(folder / "run.json"), "old\n") << bad.path;
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"run.json", "values"})) << bad.path;
  }
}

#ifndef _WIN32
// The processes the program started (compare's check, verify's workers) that are still running.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::ifstream list("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
  std::vector<pid_t> children;
  for (pid_t child; list >> child;) children.push_back(child);
  return children;
}

// Whether the process has ended (a zombie that nobody reaps has too).
bool HasEnded(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t end = line.rfind(')');
  return end == std::string::npos || end + 2 >= line.size() || line[end + 2] == 'Z' || line[end + 2] == 'X';
}

// No child outlives the program: compare's check and verify's workers, spinning in a converter
// under the default time limit, end with the program when it is killed.
TEST(PluginChildren, EndWithTheProgram) {
  TempFolder folder;
  std::ofstream(folder / "values") << "2\n";
  const std::vector<std::vector<std::string>> commands = {
      {FLOATBENCH_BINARY, "compare", "--inputs", folder / "values", "--plugin", PLUGIN_loops},
      {FLOATBENCH_BINARY, "verify", "--count", "4000", "--workers", "2", "--routine", "plugin", "--plugin",
       PLUGIN_loops},
  };
  for (std::vector<std::string> command : commands) {
    std::vector<char*> argv;
    for (std::string& argument : command) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t program;
    ASSERT_EQ(posix_spawn(&program, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    std::vector<pid_t> children;
    for (int wait = 0; wait < 100 && children.empty(); ++wait) {
      usleep(50000);
      children = ChildrenOf(program);
    }
    usleep(200000);  // into the converter's loop
    kill(program, SIGTERM);
    int status = 0;
    waitpid(program, &status, 0);
    EXPECT_FALSE(children.empty()) << command[1];
    for (const pid_t child : children) {
      bool ended = false;
      for (int wait = 0; wait < 60 && !ended; ++wait) {
        ended = HasEnded(child);
        if (!ended) usleep(50000);
      }
      EXPECT_TRUE(ended) << command[1] << ": child " << child << " outlived the program";
      if (!ended) kill(child, SIGKILL);
    }
  }
}
#endif

TEST(CompareWithAPlugin, UsageErrors) {
  const std::vector<std::string> seventeen(17, PLUGIN_none);
  std::vector<std::string> tooMany = {FLOATBENCH_BINARY, "compare"};
  for (const std::string& path : seventeen) {
    tooMany.push_back("--plugin");
    tooMany.push_back(path);
  }
  const struct {
    std::vector<std::string> command;
    const char* says;
  } cases[] = {
      {{FLOATBENCH_BINARY, "compare", "--plugin", PLUGIN_none, "--plugin", PLUGIN_none},
       "two plugins are named 'test'"},
      {tooMany, "at most 16 plugins, not '17'"},
      {{FLOATBENCH_BINARY, "compare", "--plugin"}, "--plugin"},
      {{FLOATBENCH_BINARY, "compare", "--plugin", PLUGIN_none, "--time-limit", "0"},
       "--time-limit takes a whole number of seconds from 1 to 86400, not '0'\n"},
  };
  for (const auto& usage : cases) {
    const ProgramResult result = RunProgram(usage.command);
    EXPECT_EQ(result.exitCode, 2) << usage.says;
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errorOutput.rfind("floatbench compare: ", 0), 0u) << result.errorOutput;
    EXPECT_NE(result.errorOutput.find(usage.says), std::string::npos) << result.errorOutput;
  }
}

}  // namespace
