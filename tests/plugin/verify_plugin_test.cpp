// `floatbench verify --plugin PATH`: the rows of a plugin's converters, and every way a plugin can
// end the run, as a person sees them: the table, the messages, the exit status, the result file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/plugin/crash.h"
#include "tests/plugin/german_locale.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

namespace {

ProgramResult Verify(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {FLOATBENCH_BINARY, "verify"});
  return RunProgram(arguments);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// How often `part` stands in `text`.
int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The text as a regular expression that matches it alone.
std::string Literally(const std::string& text) {
  std::string quoted;
  for (const char c : text) {
    if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) quoted += '\\';
    quoted += c;
  }
  return quoted;
}

std::string Notice(const char* converter, const char* kind) {
  return std::string("floatbench verify: plugin ") + PLUGIN_other_kinds + ", converter '" + converter + "' (" +
         kind + "): left out: verify judges significant digits of real10, real8 and real4 only\n";
}

// snprintf is correctly rounded: each row of the converters verify can judge is too, at each of
// its digit counts, on its own operand; the others are named and left out.
TEST(VerifyWithAPlugin, JudgesTheConvertersItCanAndNamesTheOthers) {
  const TempFolder folder;
  const ProgramResult result =
      Verify({"--count", "3000", "--seed", "5", "--plugin", PLUGIN_other_kinds, "--json", folder / "v.json"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(result.errorOutput, Notice("fixed", "real8, digits after the point") +
                                    Notice("shortest", "real8, shortest round trip") +
                                    Notice("decimal", "int32, integer"));
  const std::vector<std::string> lines = Lines(result.output);
  // The default rows, widened to the plugins' routine texts, then the plugin's nine rows.
  ASSERT_EQ(lines.size(), 3u + 25 + 9 + 2 + 25 + 9) << result.output;
  EXPECT_EQ(lines[2].substr(0, 45), "routine                       operand values ");
  const struct {
    const char* routine;
    const char* operand;
    int digits;
  } rows[] = {
      {"plugin test/scientific       ", "REAL8 ", 7},         {"plugin test/scientific       ", "REAL8 ", 15},
      {"plugin test/scientific       ", "REAL8 ", 18},        {"plugin test/scientific       ", "REAL8 ", 19},
      {"plugin test/scientific-real10", "REAL10", 7},         {"plugin test/scientific-real10", "REAL10", 15},
      {"plugin test/scientific-real10", "REAL10", 18},        {"plugin test/scientific-real10", "REAL10", 19},
      {"plugin test/nine-real4       ", "REAL4 ", 9},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%6d", rows[i].digits);
    const std::string counts = std::string(rows[i].routine) + " " + rows[i].operand + "  all    " + digits +
                               "       3000       3000 100.0000 %          0          0             0 ";
    EXPECT_EQ(lines[3 + 25 + i].substr(0, counts.size()), counts) << i;
    std::snprintf(digits, sizeof digits, "%2d", rows[i].digits);
    EXPECT_EQ(lines[3 + 25 + 9 + 2 + 25 + i], std::string(rows[i].routine) + " " + rows[i].operand +
                                                  "  all    " + digits + "  none: every text correctly rounded")
        << i;
  }
  const std::string json = ReadFile(folder / "v.json");
  EXPECT_NE(json.find("{\"routine\": \"plugin test/nine-real4\", \"operand\": \"REAL4\", \"values\": \"all\", "
                      "\"digits\": 9, \"inputs\": 3000, \"correctlyRounded\": 3000, \"share\": 100.0000, "),
            std::string::npos)
      << json;
}

// The line of the table's first section that begins with `start`, each run of blanks as one (the
// routine column is as wide as the widest routine of the run).
std::string RowLine(const std::string& table, const std::string& start) {
  const std::vector<std::string> lines = Lines(table);
  for (std::size_t k = 3; k < lines.size() && !lines[k].empty(); ++k) {
    std::string words;
    for (const char c : lines[k])
      if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
    if (words.rfind(start, 0) == 0) return words;
  }
  return "";
}

// --routine: plugin and plugin:CONVERTER select the plugins' rows; a run that names built-in
// rows only keeps them all. A row draws the same inputs whatever else runs.
TEST(VerifyWithAPlugin, RoutineSelectsThePluginsRowsOrKeepsThemAll) {
  const std::vector<std::string> common = {"--count", "2000", "--seed", "9", "--plugin", PLUGIN_other_kinds};
  const auto run = [&](std::vector<std::string> more) {
    more.insert(more.begin(), common.begin(), common.end());
    const ProgramResult result = Verify(more);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    return result.output;
  };
  const std::string full = run({});
  const std::string real4 = "plugin test/nine-real4 REAL4 all 9 ";
  const std::string real10 = "plugin test/scientific-real10 REAL10 all 19 ";
  const std::string printf = "printf \"%.16e\" REAL8 all 17 ";
  ASSERT_NE(RowLine(full, real4), "") << full;
  ASSERT_NE(RowLine(full, real10), "") << full;
  const struct {
    std::vector<std::string> routines;
    std::size_t rows;
    bool hasPrintf;
  } cases[] = {
      {{"--routine", "plugin"}, 9, false},
      {{"--routine", "PLUGIN:nine-real4", "--routine", "plugin:scientific-real10"}, 5, false},
      {{"--routine", "printf"}, 10, true},
      {{"--routine", "printf", "--routine", "plugin:nine-real4"}, 2, true},
  };
  for (const auto& c : cases) {
    const std::string table = run(c.routines);
    EXPECT_EQ(Lines(table).size(), 3 + c.rows + 2 + c.rows) << table;
    EXPECT_EQ(RowLine(table, real4), RowLine(full, real4)) << table;
    EXPECT_EQ(RowLine(table, printf) != "", c.hasPrintf) << table;
  }
}

// --digits: a converter that takes the count has a row at each of the list's counts, in
// increasing order, and is judged at each (snprintf is correctly rounded at every count); one of a
// count of its own keeps its one row. --list shows the same rows.
TEST(VerifyWithAPlugin, AConverterThatTakesTheCountFollowsTheDigitsList) {
  const ProgramResult result = Verify({"--count", "2000", "--seed", "6", "--workers", "2", "--digits", "17,3",
                                       "--routine", "plugin", "--plugin", PLUGIN_other_kinds});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::string rows[] = {
      "plugin test/scientific REAL8 all 3 ",         "plugin test/scientific REAL8 all 17 ",
      "plugin test/scientific-real10 REAL10 all 3 ", "plugin test/scientific-real10 REAL10 all 17 ",
      "plugin test/nine-real4 REAL4 all 9 ",
  };
  const std::vector<std::string> lines = Lines(result.output);
  ASSERT_EQ(lines.size(), 3 + std::size(rows) + 2 + std::size(rows)) << result.output;
  // In this order, each with every text correctly rounded.
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    std::string words;
    for (const char c : lines[3 + i])
      if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
    const std::string counts = rows[i] + "2000 2000 100.0000 % 0 0 0 ";
    EXPECT_EQ(words.substr(0, counts.size()), counts) << i;
  }
  const ProgramResult list = Verify({"--list", "--digits", "17,3", "--plugin", PLUGIN_other_kinds});
  ASSERT_EQ(list.exitCode, 0) << list.errorOutput;
  EXPECT_NE(list.output.find("\n  plugin           plugin test/scientific REAL8 all 3, 17 digits\n"
                             "                   plugin test/scientific-real10 REAL10 all 3, 17 digits\n"
                             "                   plugin test/nine-real4 REAL4 all 9 digits\n"),
            std::string::npos)
      << list.output;
}

// What a plugin writes to standard output itself (here in every worker) never lands among
// results on standard output.
TEST(VerifyWithAPlugin, APluginsOwnOutputStaysOutOfResultsOnStandardOutput) {
#ifdef _WIN32
  const char* const standardOutput = "-";
#else
  const char* const standardOutput = "/dev/stdout";  // another name of it
#endif
  const ProgramResult result = Verify({"--count", "2000", "--workers", "2", "--routine", "plugin", "--plugin",
                                       PLUGIN_prints, "--csv", standardOutput});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(result.output.find("chatter"), std::string::npos) << result.output;
  EXPECT_EQ(Occurrences(result.output, "\r\n"), 5) << "a header and four rows: " << result.output;
  EXPECT_NE(result.errorOutput.find("chatter while converting\n"), std::string::npos) << result.errorOutput;
}

// A plugin that sets the process's locale to a German one (a decimal comma) changes no other
// row: the table is that of the same converter in a plugin that leaves the locale alone.
TEST(VerifyWithAPlugin, APluginThatSetsTheLocaleChangesNoOtherRow) {
  const std::vector<std::string> rows = {"--count", "2000", "--routine", "r8tostr", "--routine", "printf",
                                         "--routine", "strexact-real4", "--routine", "plugin", "--plugin"};
  std::vector<std::string> plain = rows;
  plain.push_back(PLUGIN_none);
  const ProgramResult expected = Verify(plain);
  ASSERT_EQ(expected.exitCode, 0) << expected.errorOutput;
  const GermanLocale german;
  ASSERT_TRUE(german.Ready()) << "localedef could not build de_DE.UTF-8";
  std::vector<std::string> setting = rows;
  setting.push_back(PLUGIN_sets_locale);
  const ProgramResult result = Verify(setting);
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(result.output, expected.output);
  EXPECT_EQ(result.errorOutput, expected.errorOutput);
}

// A converter that breaks its contract or crashes on an input verify draws ends the run: the
// loader's message once, naming plugin, converter and input, whatever the number of workers that
// met it; the workers' failure; exit status 1; no result file.
TEST(VerifyWithAPlugin, ABrokenContractOrACrashEndsTheRunWithOneMessageAndNoFile) {
  const struct {
    const char* path;
    std::string says;
    const char* input;  // a regular expression of the input's bits
    const char* end;    // how the parent reports the worker
  } cases[] = {
      {PLUGIN_overrun, "': wrote past the end of its buffer (capacity 128) on input ", "0x[0-9A-F]{16}",
       "failed \\(exit status 1\\)"},
      {PLUGIN_wrong_length, "': returned a length beyond the end of its text (or a text with a zero byte) on input ",
       "0x[0-9A-F]{16}", "failed \\(exit status 1\\)"},
      {PLUGIN_changes_control_word, "': changed the x87 control word on input ", "0x[0-9A-F]{16}",
       "failed \\(exit status 1\\)"},
      {PLUGIN_leaves_a_register, "': changed the x87 register stack on input ", "0x[0-9A-F]{16}",
       "failed \\(exit status 1\\)"},
      // Its input has the sign bit set: the one it crashed on.
      {PLUGIN_crashes_when_negative, std::string("': crashed (") + CrashName + ") on input ",
       "0x[89A-F][0-9A-F]{15}", CrashedWorker},
      {PLUGIN_exits, "': called exit on input ", "0x[89A-F][0-9A-F]{15}", "failed \\(exit status 1\\)"},
      {PLUGIN_loops, "': took longer than 1 s on input ", "0x[89A-F][0-9A-F]{15}", "failed \\(exit status 1\\)"},
#ifndef _WIN32
      {PLUGIN_aborts, "': crashed (aborted) on input ", "0x[89A-F][0-9A-F]{15}",
       "died of signal 6 \\(Aborted\\)"},
      {PLUGIN_overflows_stack, "': crashed (segmentation fault) on input ", "0x[89A-F][0-9A-F]{15}",
       "died of signal 11 \\(Segmentation fault\\)"},
#endif
  };
  for (const auto& c : cases) {
    const TempFolder folder;
    const ProgramResult result = Verify({"--count", "4000", "--workers", "4", "--plugin", c.path, "--routine",
                                         "plugin", "--time-limit", "1", "--json", folder / "v.json"});
    EXPECT_EQ(result.exitCode, 1) << c.path;
    EXPECT_EQ(result.output, "") << c.path;
    const std::string named = std::string("plugin ") + c.path + ", converter 'scientific";
    EXPECT_EQ(Occurrences(result.errorOutput, named), 1) << result.errorOutput;
    EXPECT_TRUE(std::regex_match(result.errorOutput,
                                 std::regex("floatbench verify: " + Literally(named + c.says) + c.input +
                                            "\nfloatbench verify: worker [1-4] of 4 " + c.end + "\n")))
        << result.errorOutput;
    EXPECT_EQ(folder.Files(), std::vector<std::string>{}) << c.path;
  }
}

#ifndef _WIN32
// A worker that stops (here its converter sends it SIGSTOP) sends no progress: the run ends
// after twice the time limit with a message that says so, rather than wait without end.
TEST(VerifyWithAPlugin, AWorkerThatSendsNoProgressEndsTheRun) {
  const ProgramResult result = Verify({"--count", "4000", "--workers", "2", "--plugin", PLUGIN_stops, "--routine",
                                       "plugin", "--time-limit", "1"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "");
  EXPECT_TRUE(std::regex_match(result.errorOutput,
                               std::regex("floatbench verify: worker [12] of 2 reported no progress for 2 s "
                                          "\\(stopped, or stuck\\): ended\n")))
      << result.errorOutput;
}
#endif

// A plugin that cannot be loaded ends the run before any work, and an older result file stays.
TEST(VerifyWithAPlugin, APluginThatCannotBeLoadedEndsTheRunBeforeAnyWork) {
  const struct {
    const char* path;
    const char* says;
  } cases[] = {
#ifdef _WIN32
      {"/nonexistent/plugin.dll", "cannot be loaded: "},  // the system's words
#else
      {"/nonexistent/plugin.so", "cannot be loaded: /nonexistent/plugin.so: cannot open shared object file"},
#endif
      {PLUGIN_no_entry, "exports no function floatbench_plugin"},
      {PLUGIN_other_abi, "made for plugin ABI version 2; this floatbench takes version 1"},
      {PLUGIN_two_of_a_name, "two converters are named 'scientific'"},
  };
  for (const auto& c : cases) {
    const TempFolder folder;
    const std::string old = "{\"from\": \"an earlier run\"}\n";
    std::ofstream(folder / "v.json") << old;
    const ProgramResult result =
        Verify({"--count", "1000000000", "--plugin", PLUGIN_none, "--plugin", c.path, "--json", folder / "v.json"});
    EXPECT_EQ(result.exitCode, 1) << c.path;
    EXPECT_EQ(result.output, "") << c.path;
    EXPECT_EQ(result.errorOutput.rfind(std::string("floatbench verify: plugin ") + c.path + ": " + c.says, 0), 0u)
        << result.errorOutput;
    EXPECT_EQ(Lines(result.errorOutput).size(), 1u) << result.errorOutput;
    EXPECT_EQ(ReadFile(folder / "v.json"), old);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"v.json"});
  }
}

TEST(VerifyWithAPlugin, UsageErrors) {
  std::vector<std::string> seventeen;
  for (int i = 0; i < 17; ++i) seventeen.insert(seventeen.end(), {"--plugin", PLUGIN_none});
  const struct {
    std::vector<std::string> arguments;
    std::string says;
  } cases[] = {
      {{"--routine", "plugin"}, "which plugin? give --plugin PATH for --routine 'plugin'"},
      {{"--routine", "plugin:scientific"}, "which plugin? give --plugin PATH for --routine 'plugin:scientific'"},
      {{"--routine", "plugin:", "--plugin", PLUGIN_none}, "--routine takes all, "},
      {{"--routine", "plugin:fixed", "--plugin", PLUGIN_other_kinds},
       "no plugin given has a converter that verify judges for --routine 'plugin:fixed'"},
      {{"--plugin", PLUGIN_integers_only},
       std::string("plugin ") + PLUGIN_integers_only +
           ": verify can judge none of its converters (it judges significant digits of real10, real8 and real4)\n"},
      {{"--plugin", PLUGIN_none, "--plugin", PLUGIN_other_kinds},
       "two plugins offer the rows of 'plugin test/scientific'"},
      {seventeen, "at most 16 plugins, not '17'"},
      {{"--plugin", PLUGIN_none, "--time-limit", "x"},
       "--time-limit takes a whole number of seconds from 1 to 86400, not 'x'\n"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = Verify(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << c.says;
    EXPECT_EQ(result.output, "");
    EXPECT_NE(result.errorOutput.find("floatbench verify: " + c.says), std::string::npos) << result.errorOutput;
    EXPECT_NE(result.errorOutput.find("\nusage: floatbench verify "), std::string::npos) << result.errorOutput;
  }
}

// The plugin's rows, made anew by the merge from the parts' texts, stand in the table as in the
// whole run.
TEST(VerifyWithAPlugin, ShardsOfARunWithAPluginMergeIntoTheWholeRun) {
  TempFolder folder;
  const ProgramResult whole = Verify({"--count", "60", "--routine", "printf", "--plugin", PLUGIN_other_kinds});
  ASSERT_EQ(whole.exitCode, 0) << whole.errorOutput;
  std::vector<std::string> merge = {"--merge"};
  for (const char* shard : {"1/3", "2/3", "3/3"}) {
    merge.push_back(folder / (std::string("part-") + shard[0] + ".json"));
    const ProgramResult part = Verify({"--count", "60", "--routine", "printf", "--plugin", PLUGIN_other_kinds,
                                       "--shard", shard, "--json", merge.back()});
    ASSERT_EQ(part.exitCode, 0) << part.errorOutput;
  }
  const ProgramResult merged = Verify(merge);
  ASSERT_EQ(merged.exitCode, 0) << merged.errorOutput;
  EXPECT_EQ(merged.output, whole.output);
  EXPECT_NE(merged.output.find("plugin test/"), std::string::npos) << merged.output;
}

}  // namespace
