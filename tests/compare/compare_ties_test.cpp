// `floatbench compare` on the sets drawn per group, ties and near-ties: each group's rows judged
// and timed on that group's own values, whose description the table, the JSON, the CSV and the
// Markdown show beside the group. The texts, their timing figures masked, against the golden
// files in golden/ (a mismatch leaves the masked text beside the test's build folder).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "compare/inputs.h"
#include "compare/groups.h"
#include "tests/support/program_runner.h"
#include "tests/support/readers.h"
#include "tests/support/temp_folder.h"
#include "values/ties.h"

using namespace readers;

namespace {

std::string Replaced(const std::string& text, const char* pattern, const char* by) {
  return std::regex_replace(text, std::regex(pattern), by);
}

// What a run says that varies from run to run or machine to machine: the counter's frequency,
// the processor and its priority, the index step, the timing figures; the note on minimums
// below zero.
std::string MaskedTable(std::string text) {
  text = text.substr(0, text.find("\nA minimum below zero"));
  text = Replaced(text, R"(counter at [0-9.]+ GHz)", "counter at # GHz");
  text = Replaced(text, R"(\nprocessor: [^\n]*)", "\nprocessor: #");
  text = Replaced(text, R"(paid in every row: -?[0-9]+ cycles)", "paid in every row: # cycles");
  // A row: its name, cycles (and mark), median, minimum and ns, correct to fallbacks, the ratio.
  return Replaced(text,
                  R"(\n(  .{40}) +-?[0-9]+[*~ ] +-?[0-9]+ +-?[0-9]+ +-?[0-9]+\.[0-9])"
                  R"((  [^\n]*  )( +[0-9.]+| +-)(?=\n|$))",
                  "\n$1 # # # #$2 #");
}

std::string MaskedCsv(const std::string& text) {
  // A record's cycles, median, minimum, accepted, ns, ratio and index step.
  return Replaced(text,
                  R"((\n"[^"]*","[^"]*","(?:[^"]|"")*"),)"
                  R"(-?[0-9]+,-?[0-9]+,-?[0-9]+,[0-9]+,-?[0-9.]+,[0-9.]*,-?[0-9]+,)",
                  "$1,#,#,#,#,#,#,#,");
}

std::string MaskedMarkdown(std::string text) {
  text = Replaced(text, R"(counter at [0-9.]+ GHz)", "counter at # GHz");
  text = Replaced(text,
                  R"(processor: .*?; raised priority )"
                  R"((granted|refused \(other work may take turns with the timed calls\)))",
                  "processor: #");
  text = Replaced(text, R"(paid in every row: -?[0-9]+ cycles)", "paid in every row: # cycles");
  return Replaced(text,
                  R"(\n\| ([^|\n]*) \| -?[0-9]+(\\\*|~)? \| -?[0-9]+ \| -?[0-9]+ \| -?[0-9.]+ )"
                  R"(\| ([^\n]*) \| ([0-9.]+|-) \|)",
                  "\n| $1 | # | # | # | # | $3 | # |");
}

// The masked text against the golden file of that name; on a mismatch the text is left as
// NAME.actual in the build folder.
void ExpectGolden(const std::string& masked, const std::string& name) {
  const std::string golden = ReadFile(std::string(COMPARE_GOLDEN_FOLDER) + "/" + name);
  EXPECT_FALSE(golden.empty()) << "no golden file " << name;
  if (masked == golden) return;
  const std::string actual = std::string(COMPARE_TIES_FOLDER) + "/" + name + ".actual";
  std::ofstream(actual, std::ios::binary) << masked;
  ADD_FAILURE() << name << " differs from its golden file: diff " << COMPARE_GOLDEN_FOLDER << "/" << name << " "
                << actual;
}

std::string Description(floatbench::compare::InputSet set, const floatbench::compare::GroupInfo& group) {
  using namespace floatbench::values;
  const TieFormat format = group.values == floatbench::ValueType::Real10  ? TieFormat::Real10
                           : group.values == floatbench::ValueType::Real4 ? TieFormat::Real4
                                                                          : TieFormat::Real8;
  return set == floatbench::compare::TieInputs ? TiesDescription(format, group.digits, 1024)
                                               : NearTiesDescription(format, group.digits, 1024);
}

// Every group that writes a count, each on the values of its type and count, described as the
// values' library describes them; the snprintf rows alone, which every build has.
TEST(CompareTies, EachOutputShowsTheValuesOfEachGroup) {
  const floatbench::compare::GroupTable table = floatbench::compare::GroupsOf(floatbench::compare::DefaultCounts);
  const std::vector<floatbench::compare::GroupInfo> groupsOfTheRun(table.groups.begin(),
                                                                   table.groups.begin() + table.count);
  for (const auto& [set, name] : {std::pair{floatbench::compare::TieInputs, "ties"},
                                  std::pair{floatbench::compare::NearTieInputs, "near-ties"}}) {
    SCOPED_TRACE(name);
    TempFolder folder;
    const ProgramResult result =
        RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", std::string(name), "--filter", "^snprintf", "--json",
                    folder / "r.json", "--csv", folder / "r.csv", "--markdown", folder / "r.md"});
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    ExpectGolden(MaskedTable(result.output), std::string(name) + ".txt");
    ExpectGolden(MaskedCsv(ReadFile(folder / "r.csv")), std::string(name) + ".csv");
    ExpectGolden(MaskedMarkdown(ReadFile(folder / "r.md")), std::string(name) + ".md");

    Json document;
    ASSERT_TRUE(JsonReader(ReadFile(folder / "r.json")).Read(&document));
    const Json& inputSet = document["inputSets"].items.at(0);
    EXPECT_EQ(inputSet["inputs"].text, name);
    std::vector<std::string> groups, expected;
    for (const floatbench::compare::GroupInfo& group : groupsOfTheRun)
      if (group.digits > 0) expected.push_back(group.name);
    for (const Json& group : inputSet["groups"].items) {
      groups.push_back(group["group"].text);
      SCOPED_TRACE(group["group"].text);
      std::vector<std::string> keys;
      for (const auto& member : group.members) keys.push_back(member.first);
      EXPECT_EQ(keys, (std::vector<std::string>{"group", "digits", "reference", "description", "rows"}));
      for (const floatbench::compare::GroupInfo& info : groupsOfTheRun)
        if (group["group"].text == info.name) {
          const std::string description = Description(set, info);
          EXPECT_EQ(group["description"].text, description);
          EXPECT_NE(result.output.find("\n  values: " + description + "\n  " + info.name + " "), std::string::npos)
              << result.output;
        }
      for (const Json& row : group["rows"].items) {
        EXPECT_EQ(row["correct"].number, row["texts"].number) << row["routine"].text;
        EXPECT_GT(row["texts"].number, 1) << row["routine"].text;
      }
    }
    EXPECT_EQ(groups, expected);
  }
}

}  // namespace
