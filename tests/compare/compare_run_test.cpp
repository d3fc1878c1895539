// What the one run of `floatbench compare` on pi (the compare_pi_run fixture) wrote: its table,
// its JSON, CSV and SVG files, read back with strict parsers, and its messages and time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/compare/expected_rows.h"
#include "tests/compare/readers.h"

using namespace compare_test;

namespace {

struct PiRun {
  std::string table, errorOutput, json, csv, svg;
  int exitCode = -1;
  long milliseconds = -1;
  Json document;
  bool jsonParsed = false;
};

// The fixture's folder (COMPARE_RUN_FOLDER), read once per test process.
const PiRun& ThePiRun() {
  static const PiRun run = [] {
    const std::string folder = COMPARE_RUN_FOLDER;
    PiRun r;
    r.table = ReadFile(folder + "/table.txt");
    r.errorOutput = ReadFile(folder + "/errors.txt");
    r.json = ReadFile(folder + "/pi.json");
    r.csv = ReadFile(folder + "/pi.csv");
    r.svg = ReadFile(folder + "/pi.svg");
    const std::string status = ReadFile(folder + "/status"), time = ReadFile(folder + "/milliseconds");
    EXPECT_FALSE(status.empty() || time.empty()) << "no run in " << folder << " (run the whole suite)";
    if (!status.empty()) r.exitCode = std::stoi(status);
    if (!time.empty()) r.milliseconds = std::stol(time);
    r.jsonParsed = JsonReader(r.json).Read(&r.document);
    return r;
  }();
  return run;
}

// The rows of the JSON in file order: group, routine, the row object.
struct JsonRow {
  std::string group;
  std::string routine;
  const Json* row;
};

std::vector<JsonRow> RowsOf(const Json& inputSet) {
  std::vector<JsonRow> rows;
  for (const Json& group : inputSet["groups"].items)
    for (const Json& row : group["rows"].items)
      rows.push_back({group["group"].text, row["routine"].text, &row});
  return rows;
}


TEST(ComparePiRun, EndsWellAndInTime) {
  const PiRun& run = ThePiRun();
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(run.milliseconds, 10000);  // the command's promise for a run on pi
#endif
  // Standard error is no terminal here: no progress line, only the notice of missing peers.
  std::string expectedErrors;
  if (!FLOATBENCH_HAVE_FMT || !FLOATBENCH_HAVE_DOUBLE_CONVERSION)
    expectedErrors = "floatbench compare: ";
  if (expectedErrors.empty()) EXPECT_EQ(run.errorOutput, "");
  else EXPECT_EQ(run.errorOutput.rfind(expectedErrors, 0), 0u) << run.errorOutput;
  EXPECT_EQ(run.errorOutput.find('\r'), std::string::npos);
}

TEST(ComparePiRun, JsonHoldsEveryRowInTableOrder) {
  const PiRun& run = ThePiRun();
  ASSERT_TRUE(run.jsonParsed) << run.json;
  const Json& document = run.document;
  const double gigahertz = document["tscGigahertz"].number;
  EXPECT_GT(gigahertz, 0.1);
  EXPECT_LT(gigahertz, 10.0);
  EXPECT_EQ(document["samplesPerRow"].number, 1000);
  ASSERT_EQ(document["inputSets"].items.size(), 1u);
  const Json& pi = document["inputSets"].items[0];
  EXPECT_EQ(pi["inputs"].text, "pi");
  EXPECT_EQ(pi["callsPerSample"].number, 1024);
  EXPECT_TRUE(pi["indexStepCycles"].integral);

  const std::vector<ExpectedGroup> expected = ExpectedGroups();
  const Json& groups = pi["groups"];
  ASSERT_EQ(groups.items.size(), expected.size());
  for (size_t g = 0; g < expected.size(); ++g) {
    const Json& group = groups.items[g];
    EXPECT_EQ(group["group"].text, expected[g].name);
    EXPECT_EQ(group["reference"].text, expected[g].reference);
    std::vector<std::string> routines;
    double previous = -1e18;
    for (const Json& row : group["rows"].items) {
      SCOPED_TRACE(row["routine"].text);
      routines.push_back(row["routine"].text);
      for (const char* key : {"cycles", "median", "minimum", "accepted"}) {
        EXPECT_EQ(row[key].kind, Json::Number) << key;
        EXPECT_TRUE(row[key].integral) << key;
      }
      const double cycles = row["cycles"].number;
      EXPECT_GE(cycles, previous);  // sorted, fastest first
      previous = cycles;
      EXPECT_LE(row["minimum"].number, row["median"].number);
      EXPECT_LE(row["accepted"].number, 990);
      // ns has two decimals, computed from the frequency before it was rounded to four
      EXPECT_NEAR(row["ns"].number, cycles / gigahertz, 0.005 + std::abs(cycles) * 1e-4);
      if (row["routine"].text == expected[g].reference) {
        EXPECT_EQ(row["ratio"].number, 1.0);
      }
    }
    std::vector<std::string> sortedRoutines = routines, wanted = expected[g].routines;
    std::sort(sortedRoutines.begin(), sortedRoutines.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(sortedRoutines, wanted) << expected[g].name;
  }
}

TEST(ComparePiRun, CsvHoldsTheRowsOfTheJson) {
  const PiRun& run = ThePiRun();
  ASSERT_TRUE(run.jsonParsed);
  std::vector<std::vector<std::string>> records;
  ASSERT_TRUE(ReadCsv(run.csv, &records)) << run.csv;
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records[0], (std::vector<std::string>{"inputs", "group", "routine", "cycles", "median",
                                                  "minimum", "accepted", "ns", "ratio",
                                                  "index_step"}));
  const Json& pi = run.document["inputSets"].items[0];
  const std::vector<JsonRow> rows = RowsOf(pi);
  ASSERT_EQ(records.size(), rows.size() + 1);
  for (size_t k = 0; k < rows.size(); ++k) {
    const std::vector<std::string>& record = records[k + 1];
    ASSERT_EQ(record.size(), 10u);
    const Json& row = *rows[k].row;
    EXPECT_EQ(record[0], "pi");
    EXPECT_EQ(record[1], rows[k].group);
    EXPECT_EQ(record[2], rows[k].routine);
    EXPECT_EQ(std::stod(record[3]), row["cycles"].number);
    EXPECT_EQ(std::stod(record[4]), row["median"].number);
    EXPECT_EQ(std::stod(record[5]), row["minimum"].number);
    EXPECT_EQ(std::stod(record[6]), row["accepted"].number);
    EXPECT_NEAR(std::stod(record[7]), row["ns"].number, 1e-9);
    if (row["ratio"].kind == Json::Null) {
      EXPECT_EQ(record[8], "");
    } else {
      EXPECT_NEAR(std::stod(record[8]), row["ratio"].number, 1e-9);
    }
    EXPECT_EQ(std::stod(record[9]), pi["indexStepCycles"].number);
  }
}

TEST(ComparePiRun, SvgIsWellFormedWithOneBarPerRow) {
  const PiRun& run = ThePiRun();
  ASSERT_TRUE(run.jsonParsed);
  std::vector<XmlElement> elements;
  ASSERT_TRUE(XmlReader(run.svg).Read(&elements)) << run.svg;
  ASSERT_FALSE(elements.empty());
  EXPECT_EQ(elements[0].name, "svg");
  EXPECT_EQ(elements[0].attributes["xmlns"], "http://www.w3.org/2000/svg");

  // Each bar carries a title "routine, pi inputs: N cycles, ..." right after it.
  std::map<std::string, std::string> barTitles;
  size_t bars = 0;
  bool axisLabelled = false;
  for (size_t k = 0; k < elements.size(); ++k) {
    if (elements[k].name == "text" && elements[k].text.rfind("time-stamp counter cycles per call (1 ns = ", 0) == 0)
      axisLabelled = true;
    if (elements[k].name != "rect" || elements[k].attributes["class"] != "bar") continue;
    ++bars;
    EXPECT_GE(std::stoi(elements[k].attributes["width"]), 0);
  }
  for (const XmlElement& element : elements)
    if (element.name == "title") {
      const size_t comma = element.text.find(", pi inputs: ");
      ASSERT_NE(comma, std::string::npos) << element.text;
      barTitles[element.text.substr(0, comma)] = element.text.substr(comma + 13);
    }
  EXPECT_TRUE(axisLabelled);
  const std::vector<JsonRow> rows = RowsOf(run.document["inputSets"].items[0]);
  EXPECT_EQ(bars, rows.size());
  EXPECT_EQ(barTitles.size(), rows.size());
  for (const JsonRow& row : rows) {
    const std::string cycles = std::to_string(static_cast<long>((*row.row)["cycles"].number));
    EXPECT_EQ(barTitles[row.routine].rfind(cycles + " cycles, ", 0), 0u) << row.routine;
  }
}

TEST(ComparePiRun, TableShowsEveryRowWithItsRatio) {
  const PiRun& run = ThePiRun();
  const std::string& table = run.table;
  EXPECT_NE(table.find("\ninputs pi: "), std::string::npos) << table;
  for (const ExpectedGroup& group : ExpectedGroups()) {
    EXPECT_NE(table.find(std::string("\n  ") + group.name), std::string::npos) << group.name;
    for (const std::string& routine : group.routines) {
      const size_t at = table.find("\n  " + routine + " ");
      ASSERT_NE(at, std::string::npos) << routine;
      const std::string line = table.substr(at + 1, table.find('\n', at + 1) - at - 1);
      if (routine == group.reference) {
        EXPECT_EQ(line.substr(line.size() - 6), "  1.00") << line;
      }
    }
  }
}

}  // namespace
