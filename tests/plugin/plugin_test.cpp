/*
 * Checks that a faulty plugin is refused or named in a message instead of passing unnoticed, using
 * builds of one small plugin, most of them broken in one way. The first tests call the loader in
 * this process: Load and Refusal turn a path into a plugin or a message, and the loaded plugin
 * then goes through FindConverter, CallConverter, ListPlugin or RunIsolated. The later ones run
 * the floatbench program with its plugins and convert commands and compare exit code, output and
 * error output. Messages are compared closely, so a change of wording in the program must be made
 * here too.
 */
#include "plugin/loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <filesystem>
#include <string>
#include <vector>

#include "plugin/checks.h"
#include "tests/plugin/crash.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

using namespace floatbench;

namespace {

// ASSERT_* needs a function that returns void, so a failed load is only recorded here and the
// plugin is returned as it stands. It is the caller's ASSERT on plugin.info that stops a test
// before it reads through a null pointer.
Plugin Load(const char* path) {
  Plugin plugin{};
  PluginMessage message{};
  EXPECT_TRUE(LoadPlugin(path, plugin, message)) << message.text;
  return plugin;
}

// The counterpart of Load: a library that loads after all fails the expectation under its path,
// and the returned text is then compared by the caller.
std::string Refusal(const char* path) {
  Plugin plugin{};
  PluginMessage message{};
  EXPECT_FALSE(LoadPlugin(path, plugin, message)) << path;
  return message.text;
}

TEST(Plugin, LoadsAndConvertsThroughTheContract) {
  const Plugin plugin = Load(PLUGIN_none);
  ASSERT_NE(plugin.info, nullptr);
  EXPECT_STREQ(plugin.info->name, "test");
  const floatbench_converter* converter = FindConverter(plugin, "scientific");
  ASSERT_NE(converter, nullptr);
  EXPECT_EQ(FindConverter(plugin, "other"), nullptr);
  const double value = 3.141592653589793;
  // The converter copies its characters without a terminating zero, yet the text is compared as a
  // C string. The zero comes from the checked call, hence one byte more than the capacity of 64.
  char text[65];
  PluginMessage message{};
  ASSERT_TRUE(CallConverter(plugin, *converter, &value, 7, "pi", text, 64, message)) << message.text;
  EXPECT_STREQ(text, "3.141593e+00");
  // A text that does not fit is the converter's to refuse (it returns 0 here).
  ASSERT_TRUE(CallConverter(plugin, *converter, &value, 17, "pi", text, 8, message)) << message.text;
  // Seventeen digits of pi take 22 characters (1 + the point + 16 + "e+00"), more than the 8
  // offered. The refusal is no broken contract: the call succeeds and leaves an empty text.
  EXPECT_STREQ(text, "");
}

// MXCSR's exception flags are sticky status, not control: a converter whose arithmetic raises one
// (snprintf on a subnormal) keeps the contract.
TEST(Plugin, AnExceptionFlagRaisedInACallIsNoFault) {
  const Plugin plugin = Load(PLUGIN_none);
  ASSERT_NE(plugin.info, nullptr);
  uint32_t mxcsr;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  // The low six bits of MXCSR are the exception flags. With them cleared first, a flag found set
  // afterwards was raised during the call and is not left over from earlier arithmetic.
  const uint32_t clear = mxcsr & ~uint32_t(0x3F);
  asm volatile("ldmxcsr %0" : : "m"(clear));
  // The exponent field is zero, so the value is subnormal: 0xF2BA6C9CB6 x 2^-1074, about
  // 5.150683e-312.
  const uint64_t bits = 0x000000F2BA6C9CB6;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  char text[65];
  PluginMessage message{};
  const bool called =
      CallConverter(plugin, plugin.info->converters[0], &value, 7, "0x000000F2BA6C9CB6", text, 64, message);
  uint32_t after;
  asm volatile("stmxcsr %0" : "=m"(after));
  // The register is put back before the expectations run, so that neither they nor later tests
  // work with the altered flags.
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
  EXPECT_TRUE(called) << message.text;
  EXPECT_STREQ(text, "5.150683e-312");
  // Guards the test itself. The plugin flips the six flags after its snprintf, so some are set on
  // return unless snprintf had raised all six.
  EXPECT_NE(after & 0x3F, 0u) << "the call raised no flag: this test shows nothing";
}

TEST(Plugin, ListsWhatItOffers) {
  const Plugin plugin = Load(PLUGIN_none);
  ASSERT_NE(plugin.info, nullptr);
  std::FILE* out = PrivateTemporaryFile();
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(ListPlugin(plugin, out));
  std::rewind(out);
  // Zero-filled and read with one byte to spare, so the listing is a terminated string whatever
  // its length.
  char listing[512] = {};
  EXPECT_GT(std::fread(listing, 1, sizeof listing - 1, out), 0u);
  std::fclose(out);
  EXPECT_EQ(std::string(listing),
            std::string("plugin test (") + PLUGIN_none + "), ABI version 1: 1 converter\n"
            "  scientific               real8   significant digits, d = 1 to 19 given by the caller\n");
}

TEST(Plugin, RefusesABadLibraryOrDescription) {
  const struct {
    const char* path;
    const char* says;
  } rows[] = {
      {"/nonexistent/plugin.so", "cannot be loaded"},
      {__FILE__, "cannot be loaded"},  // a file that is no library
      {PLUGIN_no_entry, "exports no function floatbench_plugin"},
      {PLUGIN_other_abi, "made for plugin ABI version 2; this floatbench takes version 1"},
      {PLUGIN_two_of_a_name, "two converters are named 'scientific'"},
  };
  for (const auto& row : rows) {
    const std::string message = Refusal(row.path);
    // Both the path and the reason are looked for: a user who gives several plugins has to see
    // which one was refused.
    EXPECT_NE(message.find(row.path), std::string::npos) << message;
    EXPECT_NE(message.find(row.says), std::string::npos) << message;
  }
}

// Fills the function pointer of the descriptions made below, which are checked for their count,
// names and enumerations; its result of 0 means no text.
size_t NoText(const void*, int, char*, size_t) { return 0; }

// The description's check on descriptions made here: many converters (their names compared
// sorted, not each with each), too many, and enumerations that hold no enumerator.
TEST(Plugin, TheDescriptionCheckTakesManyConvertersAndRawEnumerations) {
  std::vector<std::string> names;
  // One name more than the limit, so that the same array serves for the largest count taken and
  // for the first one refused.
  for (uint32_t i = 0; i <= PluginConvertersMax; ++i) names.push_back("c" + std::to_string(i));
  std::vector<floatbench_converter> converters;
  // The names are complete before the first c_str() is taken. Adding to the vector later could
  // move its strings, and a short string keeps its characters inside the object, so the pointers
  // would dangle.
  for (const std::string& name : names)
    converters.push_back({name.c_str(), FLOATBENCH_REAL8, FLOATBENCH_SIGNIFICANT_DIGITS, 0, 1, NoText});
  // The converters are captured by reference and the description is made anew at each call, so the
  // edits between calls are seen. An accepted description gives an empty string, a refused one its
  // message.
  const auto check = [&](uint32_t count) {
    const floatbench_plugin_info info{FLOATBENCH_PLUGIN_ABI, "many", count, converters.data()};
    PluginMessage message{};
    return CheckDescription("./many.so", &info, message) ? std::string() : std::string(message.text);
  };
  EXPECT_EQ(check(PluginConvertersMax), "");
  EXPECT_EQ(check(PluginConvertersMax + 1), "plugin ./many.so: offers 4097 converters; floatbench takes at most 4096");
  converters[4000].name = converters[7].name;  // far apart
  EXPECT_EQ(check(PluginConvertersMax), "plugin ./many.so: two converters are named 'c7'");
  converters[4000].name = names[4000].c_str();

  // The bytes are copied in because C++ converts no int to an enumeration without a cast, and a
  // cast of a value beyond the enumeration's range is undefined. A plugin written in C can hold
  // such a value.
  const int operand = 99, writes = 0;
  std::memcpy(&converters[5].operand, &operand, sizeof operand);
  EXPECT_EQ(check(10), "plugin ./many.so, converter 'c5': its operand is not one of the five types");
  // The operand is made valid again, or the next check would stop at 'c5' before it came to 'c6'.
  converters[5].operand = FLOATBENCH_REAL8;
  std::memcpy(&converters[6].writes, &writes, sizeof writes);
  EXPECT_EQ(check(10), "plugin ./many.so, converter 'c6': what it writes is not one of the four kinds");
}

TEST(Plugin, ACallThatBreaksTheContractIsNamed) {
  const struct {
    const char* path;
    const char* says;
  } rows[] = {
      // The capacity is named where it explains the fault.
      {PLUGIN_overrun, "wrote past the end of its buffer (capacity 64)"},
      {PLUGIN_underruns, "wrote before the start of its buffer"},
      {PLUGIN_wrong_length, "returned a length beyond the end of its text (or a text with a zero byte)"},
      {PLUGIN_changes_control_word, "changed the x87 control word"},
      {PLUGIN_leaves_a_register, "changed the x87 register stack"},
      {PLUGIN_changes_sse_rounding, "changed the SSE control register"},
  };
  for (const auto& row : rows) {
    // These plugins must load: their faults lie in the converter's call, and the description gives
    // no sign of them.
    const Plugin plugin = Load(row.path);
    ASSERT_NE(plugin.info, nullptr);
    const double value = 0.1;
    char text[65];
    PluginMessage message{};
    // 0.1 at seven digits is "1.000000e-01", 12 characters. The overrunning build then fills bytes
    // 12 to 64 of a capacity of 64, a single byte too many; the wrong-length build returns 15 for
    // those 12.
    EXPECT_FALSE(CallConverter(plugin, plugin.info->converters[0], &value, 7, "0x3FB999999999999A",
                               text, 64, message))
        << row.path;
    const std::string said = message.text;
    EXPECT_EQ(said, std::string("plugin ") + row.path + ", converter 'scientific': " + row.says +
                        " on input 0x3FB999999999999A");
    // The caller's state is put back after the fault.
    uint16_t control;
    asm volatile("fnstcw %0" : "=m"(control));
    // 0x037F is the x87 default: exceptions masked, extended precision, rounding to nearest. The
    // build that changes the control word leaves 0x0F7F, which truncates.
    EXPECT_EQ(control, 0x037F) << said;
    uint32_t sse;
    asm volatile("stmxcsr %0" : "=m"(sse));
    // The mask drops the six sticky flags, which a call may change. 0x1F80 is the default of the
    // rest: exceptions masked and rounding to nearest.
    EXPECT_EQ(sse & 0xFFC0, 0x1F80u) << said;
  }
}

// What ConvertTwo needs, handed through RunIsolated's untyped context pointer. It does not own the
// plugin, which must outlive the check.
struct CrashCase {
  const Plugin* plugin;
};

// The check that RunIsolated runs. The value is 2.0 because that is the one on which the crashing
// build writes through a null pointer; the overrunning build breaks the contract on any value.
bool ConvertTwo(void* context, PluginMessage& message) {
  const Plugin& plugin = *static_cast<CrashCase*>(context)->plugin;
  const double value = 2.0;
  char text[65];
  return CallConverter(plugin, plugin.info->converters[0], &value, 7, "2", text, 64, message);
}

TEST(Plugin, ACrashInAnIsolatedCheckIsReportedNotSuffered) {
  const Plugin crashing = Load(PLUGIN_crashes);
  CrashCase crash{&crashing};
  PluginMessage message{};
  const std::string said =
      std::string("plugin ") + PLUGIN_crashes + ", converter 'scientific': crashed (" + CrashName + ") on input 2";
#ifdef _WIN32
  // No fork: the check runs here, and the crash ends the process after the message.
  std::string literally;  // the message as a regular expression that matches it alone
  // EXPECT_EXIT takes a regular expression, and the message holds parentheses, dots and, in a
  // Windows path, backslashes. Each special character gets a backslash before it: "(" becomes
  // "\(".
  for (const char c : "floatbench: " + said) {
    if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) literally += '\\';
    literally += c;
  }
  // The death test runs the statement in a process of its own, so this one survives the crash and
  // goes on to the checks below.
  EXPECT_EXIT(RunIsolated(ConvertTwo, &crash, "unused", message), testing::ExitedWithCode(CrashExitCode),
              literally);
#else
  EXPECT_FALSE(RunIsolated(ConvertTwo, &crash, "unused", message));
  EXPECT_EQ(std::string(message.text), said);
#endif

  // A fault that is found without a crash must come back through the same call with its message,
  // and a good plugin must still pass after both failures.
  const Plugin overrunning = Load(PLUGIN_overrun);
  CrashCase overrun{&overrunning};
  EXPECT_FALSE(RunIsolated(ConvertTwo, &overrun, "unused", message));
  EXPECT_NE(std::string(message.text).find("wrote past the end of its buffer"), std::string::npos)
      << message.text;

  const Plugin good = Load(PLUGIN_none);
  CrashCase fine{&good};
  EXPECT_TRUE(RunIsolated(ConvertTwo, &fine, "unused", message)) << message.text;
}

TEST(PluginsCommand, ListsEachPluginOrSaysWhyNot) {
  ProgramResult result = RunProgram({FLOATBENCH_BINARY, "plugins", PLUGIN_none});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(result.output, std::string("plugin test (") + PLUGIN_none + "), ABI version 1: 1 converter\n"
            "  scientific               real8   significant digits, d = 1 to 19 given by the caller\n");

  // The bad plugin comes first, to show that a refusal does not end the run: the next one is still
  // listed, and the exit code is 1 all the same.
  result = RunProgram({FLOATBENCH_BINARY, "plugins", PLUGIN_no_entry, PLUGIN_none});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.errorOutput, std::string("floatbench plugins: plugin ") + PLUGIN_no_entry +
                                    ": exports no function floatbench_plugin\n");
  EXPECT_NE(result.output.find("plugin test ("), std::string::npos) << "the good one is listed";

  // No path at all is a usage error, with an exit code of its own: 2, against 1 for a plugin that
  // was refused.
  result = RunProgram({FLOATBENCH_BINARY, "plugins"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.output, "");
}

// A bare file name is the file in the current folder, as it is typed there; a bare name that is
// none there gets the advice to give a path.
TEST(PluginsCommand, ABareNameIsTheFileInTheCurrentFolder) {
  const std::filesystem::path plugin(PLUGIN_none);
  const std::string name = plugin.filename().string();
  const std::filesystem::path before = std::filesystem::current_path();
  // The program inherits this process's current folder. PLUGIN_none has to be an absolute path, as
  // the next change of folder is derived from it after this one has taken effect.
  std::filesystem::current_path(plugin.parent_path());
  const ProgramResult here = RunProgram({FLOATBENCH_BINARY, "plugins", name});
  std::filesystem::current_path(plugin.parent_path().parent_path());
  const ProgramResult elsewhere = RunProgram({FLOATBENCH_BINARY, "plugins", name});
  // Restored before any expectation, since the folder belongs to the whole process and later tests
  // would otherwise start from the wrong one.
  std::filesystem::current_path(before);

  EXPECT_EQ(here.exitCode, 0) << here.errorOutput;
  EXPECT_EQ(here.output, "plugin test (" + name + "), ABI version 1: 1 converter\n"
                         "  scientific               real8   significant digits, d = 1 to 19 given by the caller\n");
  EXPECT_EQ(elsewhere.exitCode, 1);
  EXPECT_EQ(elsewhere.output, "");
  // Only the two ends of the message are fixed; the reason between them is left open.
  const std::string start = "floatbench plugins: plugin " + name + ": cannot be loaded: ";
  const std::string hint = "; there is no file " + name +
                           " in the current folder: give the plugin's path (build/" + name + ", for instance)\n";
  EXPECT_EQ(elsewhere.errorOutput.substr(0, start.size()), start) << elsewhere.errorOutput;
  EXPECT_TRUE(elsewhere.errorOutput.ends_with(hint)) << elsewhere.errorOutput;
}

#ifndef _WIN32
// A plugin's path with a control byte (an escape sequence, say) reaches no terminal raw: the
// listing and every message show it escaped.
TEST(PluginsCommand, APathsControlBytesAreEscapedInListingsAndMessages) {
  const TempFolder folder;
  // The hexadecimal escape ends at '[', which is no hexadecimal digit, so each name holds the
  // single byte 0x1B. In the names expected below, the doubled backslash makes it the four
  // characters \x1B.
  const std::string good = folder / "p\x1B[31m.so", crashing = folder / "c\x1B[31m.so";
  std::filesystem::copy_file(PLUGIN_none, good);
  std::filesystem::copy_file(PLUGIN_crashes, crashing);
  const std::string shown = folder.path() + "/p\\x1B[31m.so", crashingShown = folder.path() + "/c\\x1B[31m.so";
  ProgramResult result = RunProgram({FLOATBENCH_BINARY, "plugins", good});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(result.output.rfind("plugin test (" + shown + "), ABI version 1", 0), 0u) << result.output;
  result = RunProgram({FLOATBENCH_BINARY, "plugins", good + "x"});
  EXPECT_EQ(result.errorOutput.rfind("floatbench plugins: plugin " + shown + "x: cannot be loaded: ", 0), 0u)
      << result.errorOutput;
  result = RunProgram({FLOATBENCH_BINARY, "convert", "plugin:scientific", "--plugin", crashing, "--digits", "3", "2"});
  // The input was typed as 2 but is named by the bits of the double, which are exact whatever way
  // the value was written.
  EXPECT_EQ(result.errorOutput, "floatbench convert: plugin " + crashingShown +
                                    ", converter 'scientific': crashed (segmentation fault) on input 0x4000000000000000\n");
  EXPECT_EQ(result.errorOutput.find('\x1B'), std::string::npos);
}
#endif

TEST(ConvertWithAPlugin, ConvertsEachValueThroughTheCheckedCall) {
  // The two spellings a value may have: a decimal number and the 16 hexadecimal digits of a
  // double's bits, here those of pi. Each gives a line of its own, in the order given.
  ProgramResult result = RunProgram({FLOATBENCH_BINARY, "convert", "plugin:scientific", "--plugin",
                                     PLUGIN_none, "--digits", "7", "3.14159", "0x400921FB54442D18"});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(result.output, "3.141590e+00\n3.141593e+00\n");
}

TEST(ConvertWithAPlugin, ABrokenContractOrACrashEndsTheRunNamingPluginConverterAndInput) {
  const struct {
    const char* path;
    std::string says;
    bool crashes;
  } rows[] = {
      {PLUGIN_overrun, "': wrote past the end of its buffer (capacity 128) on input 0x3FF0000000000000",
       false},
      {PLUGIN_leaves_a_register, "': changed the x87 register stack on input 0x3FF0000000000000",
       false},
      {PLUGIN_crashes, std::string("': crashed (") + CrashName + ") on input 0x4000000000000000", true},
#ifndef _WIN32
      {PLUGIN_uses_global_locale, "': changed the thread's locale on input 0x3FF0000000000000", false},
#endif
  };
  // The crashing build converts 1 and fails on 2 (0x4000000000000000); the others already break
  // the contract on 1 (0x3FF0000000000000). Each expected text starts with the quote that closes
  // the converter's name.
  for (const auto& row : rows) {
    const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "convert", "plugin:scientific",
                                             "--plugin", row.path, "--digits", "7", "1", "2", "3"});
    EXPECT_EQ(result.exitCode, row.crashes ? CrashExitCode : 1) << row.path;
    EXPECT_NE(result.errorOutput.find(std::string("floatbench convert: plugin ") + row.path + ", converter 'scientific" + row.says),
              std::string::npos)
        << result.errorOutput;
  }
}

// Whatever ends the run inside the plugin's code (a crash, abort(), a stack overflow, exit(), a
// call that outlasts the time limit, a start-up or a description that crashes or exits), the
// message names the plugin (and the converter and the input where there is one), the exit
// status is a failure, and the lines converted before the failing call are written.
TEST(ConvertWithAPlugin, WhateverEndsThePluginsCodeIsNamedAfterTheLinesBeforeIt) {
  const std::string before = "1.000000e+00\n";
  const std::string onTwo = ", converter 'scientific': ";
  const struct {
    const char* path;
    std::string output, says;
    int exitCode;
  } rows[] = {
      {PLUGIN_crashes, before, onTwo + "crashed (" + CrashName + ") on input 0x4000000000000000", CrashExitCode},
      {PLUGIN_exits, before, onTwo + "called exit on input 0x4000000000000000", 1},
      {PLUGIN_exits_when_loaded, "", ": called exit while it was loaded", 1},
      {PLUGIN_crashes_when_loaded, "", std::string(": crashed (") + CrashName + ") while it was loaded", CrashExitCode},
      {PLUGIN_bad_name_pointer, "", std::string(": crashed (") + CrashName + ") while its description was read",
       CrashExitCode},
      {PLUGIN_loops, before, onTwo + "took longer than 1 s on input 0x4000000000000000", 1},
#ifndef _WIN32
      {PLUGIN_aborts, before, onTwo + "crashed (aborted) on input 0x4000000000000000", -1},
      {PLUGIN_overflows_stack, before, onTwo + "crashed (segmentation fault) on input 0x4000000000000000", -1},
#endif
  };
  for (const auto& row : rows) {
    // Of the inputs 1, 2 and 3, the first is converted, the second sets off the fault and the
    // third is never reached. The limit of one second is what ends the build that loops.
    const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "convert", "plugin:scientific", "--plugin", row.path,
                                             "--digits", "7", "--time-limit", "1", "1", "2", "3"});
    // The build that exits calls exit(0), yet 1 is expected: a plugin must not be able to pass a
    // cut-off run off as a success.
    EXPECT_EQ(result.exitCode, row.exitCode) << row.path;
    EXPECT_EQ(result.output, row.output) << row.path;
    EXPECT_EQ(result.errorOutput, std::string("floatbench convert: plugin ") + row.path + row.says + "\n");
  }
}

TEST(ConvertWithAPlugin, UsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;  // the first line; the usage text follows
  };
  const Case cases[] = {
      {{"plugin:scientific", "1"}, "which plugin? give --plugin PATH for 'plugin:scientific'"},
      {{"plugin:scientific", "--plugin", PLUGIN_none, "1"},
       "this converter takes a digit count: give --digits 1 to 19 for 'plugin:scientific'"},
      {{"plugin:scientific", "--plugin", PLUGIN_none, "--digits", "20", "1"},
       "--digits takes a count from 1 to 19, not '20'"},
      {{"plugin:scientific", "--plugin", PLUGIN_none, "--digits", "25", "1"},
       "--digits takes a count from 1 to 19, not '25'"},
      {{"plugin:scientific", "--plugin", PLUGIN_none, "--digits", "7x", "1"},
       "--digits takes a count from 1 to 19, not '7x'"},
      {{"plugin:other", "--plugin", PLUGIN_none, "--digits", "7", "1"},
       "no plugin given offers a converter named 'other'"},
      {{"plugin:scientific", "--plugin", PLUGIN_none, "--digits", "7", "--type", "real4", "1"},
       "--format and --type do not apply to 'plugin:scientific': a plugin's converter has its own"},
      {{"str", "--plugin", PLUGIN_none, "1"}, "--plugin and --digits apply to plugin:NAME only, not to 'str'"},
      {{"plugin:scientific", "--plugin", PLUGIN_none, "--digits", "7", "--time-limit", "0", "1"},
       "--time-limit takes a whole number of seconds from 1 to 86400, not '0'"},
      {{"plugin:scientific", "--plugin", PLUGIN_none, "--digits", "7", "--time-limit", "1.5", "1"},
       "--time-limit takes a whole number of seconds from 1 to 86400, not '1.5'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> command = {FLOATBENCH_BINARY, "convert"};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    const ProgramResult result = RunProgram(command);
    EXPECT_EQ(result.exitCode, 2) << c.message;
    EXPECT_EQ(result.output, "");
    // The first line alone is compared, so the usage text may change without touching these cases;
    // its closing pointer to --help is checked apart.
    EXPECT_EQ(result.errorOutput.substr(0, result.errorOutput.find('\n')), "floatbench convert: " + c.message);
    EXPECT_TRUE(result.errorOutput.ends_with("\n(floatbench convert --help tells more)\n")) << result.errorOutput;
  }
  // The command line is in order here and the plugin is at fault, so the exit code is 1 and not
  // the 2 of a usage error.
  const ProgramResult result = RunProgram(
      {FLOATBENCH_BINARY, "convert", "plugin:scientific", "--plugin", PLUGIN_other_abi, "--digits", "7", "1"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.errorOutput.find("made for plugin ABI version 2"), std::string::npos) << result.errorOutput;
}

}  // namespace
