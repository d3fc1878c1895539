// `floatbench diff` on two live compare runs: the test plugin's converter, then the same at
// four times its cost, found slower in every group it joins.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/readers.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

using namespace readers;

namespace {

TEST(DiffOfTwoRuns, FindsTheConverterMadeSlowerSlower) {
  TempFolder folder;
  const std::string before = folder / "before.json", after = folder / "after.json", diff = folder / "diff.json";
  for (const auto& [plugin, path] : {std::pair{PLUGIN_none, before}, std::pair{PLUGIN_slow, after}}) {
    // The filter keeps the comparison to the plugin's converter. Both runs use the same inputs and
    // repetitions, so the build of the plugin is what differs between the two JSON files.
    const ProgramResult run = RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", "pi", "--filter", "plugin",
                                          "--repetitions", "5", "--plugin", plugin, "--json", path});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  }
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "diff", before, after, "--json", diff});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  Json document;
  ASSERT_TRUE(JsonReader(ReadFile(diff)).Read(&document)) << ReadFile(diff);
  int groups = 0;
  for (const Json& group : document["groups"].items)
    for (const Json& row : group["rows"].items) {
      if (row["routine"].text != "plugin test/scientific") continue;
      ++groups;
      EXPECT_EQ(row["verdict"].text, "slower") << group["group"].text << "\n" << result.output;
      // The slow build calls snprintf four times where the other calls it once. The ratio stays
      // below 4 by whatever the rest of the call costs, so the bound of 2 leaves room for that and
      // for timing noise.
      EXPECT_GT(row["ratio"].number, 2) << group["group"].text << "\n" << result.output;
    }
  // Without this count, a diff that held no row of the converter would pass, since the
  // expectations in the loop would not run.
  EXPECT_EQ(groups, 5) << result.output;
  EXPECT_NE(result.output.find("\n  plugin test/scientific "), std::string::npos) << result.output;
}

}  // namespace
