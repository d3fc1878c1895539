// `floatbench verify --plugin` on Windows: the workers are the program started afresh and load
// no plugin, so verify refuses plugins there, before any work, with a message and status 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(VerifyWithAPlugin, RefusesPluginsOnWindowsBeforeAnyWork) {
  TempFolder folder;
  for (const char* path : {PLUGIN_none, PLUGIN_no_entry}) {
    const ProgramResult result =
        RunProgram({FLOATBENCH_BINARY, "verify", "--count", "100", "--plugin", path, "--json", folder / "run.json"});
    EXPECT_EQ(result.exitCode, 1) << path;
    EXPECT_EQ(result.errorOutput,
              "floatbench verify: --plugin: verify judges plugins on Linux only: this Windows build's workers "
              "load none\n")
        << path;
    EXPECT_EQ(result.output, "") << path;
    EXPECT_EQ(folder.Files(), std::vector<std::string>{}) << path;
  }
}

}  // namespace
