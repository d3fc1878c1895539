// What the one run of `floatbench compare` on pi (the compare_pi_run fixture) wrote: its table,
// its JSON, CSV and SVG files, read back with strict parsers, and its messages and time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/compare/groups_of_this_build.h"
#include "tests/support/readers.h"

using namespace compare_test;
using namespace readers;

namespace {

struct PiRun {
  std::string folder, table, errorOutput, json, csv, svg, markdown;
  int exitCode = -1;
  long milliseconds = -1;
  Json document;
  bool jsonParsed = false;
};

// The fixture's folder (COMPARE_RUN_FOLDER), read once per test process.
const PiRun& ThePiRun() {
  static const PiRun run = [] {
    PiRun r;
    r.folder = COMPARE_RUN_FOLDER;
    r.table = ReadFile(r.folder + "/table.txt");
    r.errorOutput = ReadFile(r.folder + "/errors.txt");
    r.json = ReadFile(r.folder + "/pi.json");
    r.csv = ReadFile(r.folder + "/pi.csv");
    r.svg = ReadFile(r.folder + "/pi.svg");
    r.markdown = ReadFile(r.folder + "/pi.md");
    const std::string status = ReadFile(r.folder + "/status"), time = ReadFile(r.folder + "/milliseconds");
    EXPECT_FALSE(status.empty() || time.empty()) << "no run in " << r.folder << " (run the whole suite)";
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

// The groups the pi run measures: pi holds no REAL4 values.
std::vector<BuildGroup> PiGroups() {
  std::vector<BuildGroup> groups = GroupsOfThisBuild();
  std::erase_if(groups, [](const BuildGroup& group) { return group.operand == "REAL4"; });
  return groups;
}

const Json& PiSet() {
  static const Json none;
  const PiRun& run = ThePiRun();
  if (!run.jsonParsed || run.document["inputSets"].items.empty()) return none;
  return run.document["inputSets"].items[0];
}

TEST(ComparePiRun, EndsWellAndSpendsItsTimeTiming) {
  const PiRun& run = ThePiRun();
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  ASSERT_TRUE(run.jsonParsed);
#if !defined(__SANITIZE_ADDRESS__)
  // The timed calls take what the figures say (1000 samples of 1024 calls per row); all else
  // (the checks of the texts, the frequency, the files) is small beside them.
  double timedCycles = 0;
  for (const JsonRow& row : RowsOf(PiSet())) timedCycles += (*row.row)["median"].number;
  const double timedMilliseconds =
      timedCycles * 1024 * 1000 / (run.document["context"]["tscGigahertz"].number * 1e6);
  EXPECT_LT(run.milliseconds, 1.5 * timedMilliseconds + 3000) << timedMilliseconds << " ms timed";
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
  EXPECT_EQ(document["samplesPerRow"].number, 1000);
  EXPECT_EQ(document["repetitions"].number, 1);
  ASSERT_EQ(document["inputSets"].items.size(), 1u);
  const Json& pi = PiSet();
  EXPECT_EQ(pi["inputs"].text, "pi");
  EXPECT_EQ(pi["callsPerSample"].number, 1024);
  EXPECT_TRUE(pi["indexStepCycles"].integral);
  const double gigahertz = document["context"]["tscGigahertz"].number;

  const std::vector<BuildGroup> expected = PiGroups();
  const Json& groups = pi["groups"];
  ASSERT_EQ(groups.items.size(), expected.size());
  for (size_t g = 0; g < expected.size(); ++g) {
    const Json& group = groups.items[g];
    SCOPED_TRACE(expected[g].name);
    EXPECT_EQ(group["group"].text, expected[g].name);
    // A set drawn per group adds the description of its values; the others' groups stay as they were.
    std::vector<std::string> keys;
    for (const auto& member : group.members) keys.push_back(member.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"group", "digits", "reference", "rows"}));
    if (expected[g].digits == 0) {
      EXPECT_EQ(group["digits"].kind, Json::Null);
    } else {
      EXPECT_EQ(group["digits"].number, expected[g].digits);
    }
    if (expected[g].reference.empty()) {
      EXPECT_EQ(group["reference"].kind, Json::Null);
    } else {
      EXPECT_EQ(group["reference"].text, expected[g].reference);
    }
    std::vector<std::string> routines;
    double previous = -1e18;
    for (const Json& row : group["rows"].items) {
      SCOPED_TRACE(row["routine"].text);
      routines.push_back(row["routine"].text);
      for (const char* key : {"cycles", "median", "minimum", "accepted"}) {
        EXPECT_EQ(row[key].kind, Json::Number) << key;
        EXPECT_TRUE(row[key].integral) << key;
      }
      EXPECT_EQ(row["operand"].text, row["routine"].text.find("REAL10") != std::string::npos
                                         ? "REAL10" : expected[g].operand);
      const double cycles = row["cycles"].number;
      EXPECT_GE(cycles, previous);  // sorted, fastest first
      previous = cycles;
      EXPECT_LE(row["minimum"].number, row["median"].number);
      EXPECT_LE(row["accepted"].number, 990);
      // ns has two decimals, computed from the frequency before it was rounded to four
      EXPECT_NEAR(row["ns"].number, cycles / gigahertz, 0.005 + std::abs(cycles) * 1e-4);
      if (expected[g].reference.empty()) {
        EXPECT_EQ(row["ratio"].kind, Json::Null);
      } else if (row["routine"].text == expected[g].reference) {
        EXPECT_EQ(row["ratio"].number, 1.0);
      } else {
        EXPECT_EQ(row["ratio"].kind, Json::Number);
      }
    }
    std::vector<std::string> sortedRoutines = routines, wanted = expected[g].routines;
    std::sort(sortedRoutines.begin(), sortedRoutines.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(sortedRoutines, wanted);
  }
}

// A table per group, each row with the JSON's figures, the routine's name escaped ("*" of the
// mark, which a figure of fewer than 390 accepted samples but at least one gets, and of a name as
// "\*").
TEST(ComparePiRun, MarkdownHoldsATablePerGroupWithTheFigures) {
  const PiRun& run = ThePiRun();
  ASSERT_TRUE(run.jsonParsed);
  EXPECT_EQ(run.markdown.rfind("floatbench compare: time-stamp counter at ", 0), 0u) << run.markdown;
  const auto escaped = [](const std::string& text) {
    std::string out;
    for (char c : text) out += std::string(std::strchr("\\`*_[]<|#", c) != nullptr ? "\\" : "") + c;
    return out;
  };
  for (const Json& group : PiSet()["groups"].items) {
    SCOPED_TRACE(group["group"].text);
    const std::string heading = "\n### inputs pi, " + group["group"].text +
                                "\n\n| routine | cycles | median | minimum | ns | correct | worst | fallbacks | ";
    EXPECT_NE(run.markdown.find(heading), std::string::npos) << run.markdown;
    for (const Json& row : group["rows"].items) {
      char figures[128];
      std::snprintf(figures, sizeof figures, " | %.0f%s | %.0f | %.0f | ", row["cycles"].number,
                    row["accepted"].number == 0 ? "~" : row["accepted"].number < 390 ? "\\*" : "", row["median"].number, row["minimum"].number);
      const std::string line = "\n| " + escaped(row["routine"].text) + figures;
      EXPECT_NE(run.markdown.find(line), std::string::npos) << line << "\n" << run.markdown;
    }
  }
}

TEST(ComparePiRun, JsonCarriesTheRunContext) {
  const PiRun& run = ThePiRun();
  ASSERT_TRUE(run.jsonParsed);
  EXPECT_EQ(run.json.rfind("{\n  \"schemaVersion\": 1,\n  \"context\": {\n", 0), 0u) << run.json;
  const Json& context = run.document["context"];
  EXPECT_TRUE(std::regex_match(context["date"].text, std::regex(R"(20\d\d-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
      << context["date"].text;
  EXPECT_EQ(context["version"].text, FLOATBENCH_VERSION);
  EXPECT_FALSE(context["commit"].text.empty());
  EXPECT_EQ(context["compiler"].text.rfind(FLOATBENCH_COMPILER, 0), 0u) << context["compiler"].text;
  EXPECT_EQ(context["buildType"].text, FLOATBENCH_BUILD_TYPE);
  EXPECT_NE(context["flags"].text.find("-Wall"), std::string::npos) << context["flags"].text;
  EXPECT_NE(context["cpu"].text, "");
  EXPECT_EQ(context["kernel"].text.rfind("Linux ", 0), 0u) << context["kernel"].text;
  EXPECT_GT(context["tscGigahertz"].number, 0.1);
  EXPECT_LT(context["tscGigahertz"].number, 10.0);
  EXPECT_EQ(context["raisedPriority"].kind, Json::Bool);
  const Json& options = context["options"];
  EXPECT_EQ(options["inputs"].text, "pi");
  EXPECT_EQ(options["type"].kind, Json::Null);
  EXPECT_EQ(options["filter"].kind, Json::Null);
  EXPECT_EQ(options["repetitions"].number, 1);
  EXPECT_EQ(options["json"].text, run.folder + "/pi.json");
  EXPECT_EQ(options["csv"].text, run.folder + "/pi.csv");
  EXPECT_EQ(options["svg"].text, run.folder + "/pi.svg");
}

// The table's head names what the figures depend on besides the code: the counter's frequency,
// the processor and whether the raised priority was granted, as the JSON's context has them.
TEST(ComparePiRun, TableHeadNamesTheCounterTheProcessorAndThePriority) {
  const PiRun& run = ThePiRun();
  ASSERT_TRUE(run.jsonParsed);
  const Json& context = run.document["context"];
  const std::string second = run.table.substr(0, run.table.find('\n', run.table.find('\n') + 1) + 1);
  char counter[96];
  std::snprintf(counter, sizeof counter,
                "floatbench compare: time-stamp counter at %.4f GHz (measured against CLOCK_MONOTONIC)\n",
                context["tscGigahertz"].number);
  EXPECT_EQ(second, std::string(counter) + "processor: " + context["cpu"].text +
                        (context["raisedPriority"].boolean
                             ? "; raised priority granted\n"
                             : "; raised priority refused (other work may take turns with the timed calls)\n"));
}

// Like against like: within a group every row's own text of pi holds the same significant
// digits, the group's count (pi's digits have no zero at the end of any of them), and so does
// the most any of its texts holds.
TEST(ComparePiRun, EveryRowOfAGroupWritesTheSameDigits) {
  ASSERT_TRUE(ThePiRun().jsonParsed);
  const std::map<std::string, int> otherCounts = {{"shortest", 16}, {"integers", 8}, {"shortest, x87 extended", 20}};
  for (const Json& group : PiSet()["groups"].items) {
    SCOPED_TRACE(group["group"].text);
    const int digits = group["digits"].kind == Json::Null ? otherCounts.at(group["group"].text)
                                                           : static_cast<int>(group["digits"].number);
    for (const Json& row : group["rows"].items) {
      EXPECT_EQ(SignificantDigits(row["firstText"].text), digits) << row["routine"].text << ": " << row["firstText"].text;
      EXPECT_EQ(row["digitsWritten"].number, digits) << row["routine"].text;
    }
  }
}

TEST(ComparePiRun, EveryRowCarriesItsAccuracy) {
  ASSERT_TRUE(ThePiRun().jsonParsed);
  for (const JsonRow& row : RowsOf(PiSet())) {
    SCOPED_TRACE(row.routine);
    const Json& figures = *row.row;
    // Every value of the pi set is the same: one text checked, and every routine gets pi right.
    EXPECT_EQ(figures["texts"].number, 1);
    EXPECT_EQ(figures["correct"].number, 1);
    EXPECT_EQ(figures["correctShare"].number, 1.0);
    EXPECT_EQ(figures["worst"].kind, Json::Null);
    // Only StrExact's rows count its fallback; pi lies far from a rounding boundary.
    if (row.routine.rfind("StrExact ", 0) == 0) {
      EXPECT_EQ(figures["fallbacks"].number, 0);
    } else {
      EXPECT_EQ(figures["fallbacks"].kind, Json::Null);
    }
  }
}

// The x87 extended group times Str$ on the REAL10 pi against the peers that take a long double.
TEST(ComparePiRun, StrOnReal10IsTimedAgainstLongDoublePeers) {
  ASSERT_TRUE(ThePiRun().jsonParsed);
  std::map<std::string, const Json*> rows;
  for (const JsonRow& row : RowsOf(PiSet()))
    if (row.group == "18 digits, x87 extended") rows[row.routine] = row.row;
  ASSERT_TRUE(rows.count("Str$ \"%If\" REAL10") && rows.count("snprintf \"%.17Le\"") &&
              rows.count("std::to_chars scientific 17 long double"));
  EXPECT_EQ((*rows["Str$ \"%If\" REAL10"])["firstText"].text, "3.14159265358979324");
  EXPECT_EQ((*rows["snprintf \"%.17Le\""])["firstText"].text, "3.14159265358979324e+00");
  EXPECT_EQ((*rows["std::to_chars scientific 17 long double"])["firstText"].text, "3.14159265358979324e+00");
  const Json& str = *rows["Str$ \"%If\" REAL10"];
  EXPECT_NEAR(str["ratio"].number, str["cycles"].number / (*rows["snprintf \"%.17Le\""])["cycles"].number, 0.0005);
  ASSERT_TRUE(rows.count("StrExact \"%If\" REAL10"));
  EXPECT_EQ((*rows["StrExact \"%If\" REAL10"])["firstText"].text, "3.14159265358979324");
}

TEST(ComparePiRun, CsvHoldsTheRowsOfTheJson) {
  const PiRun& run = ThePiRun();
  ASSERT_TRUE(run.jsonParsed);
  std::vector<std::vector<std::string>> records;
  ASSERT_TRUE(ReadCsv(run.csv, &records)) << run.csv;
  ASSERT_FALSE(records.empty());
  const std::vector<std::string> header = {
      "inputs", "group", "routine", "cycles", "median", "minimum", "accepted", "ns", "ratio",
      "index_step", "repetitions", "sd", "interval95_low", "interval95_high", "texts", "correct",
      "correct_share", "worst_units", "worst_kind", "fallbacks", "digits_written", "first_text"};
  EXPECT_EQ(records[0], header);
  const Json& pi = PiSet();
  const std::vector<JsonRow> rows = RowsOf(pi);
  ASSERT_EQ(records.size(), rows.size() + 1);
  for (size_t k = 0; k < rows.size(); ++k) {
    const std::vector<std::string>& record = records[k + 1];
    ASSERT_EQ(record.size(), header.size());
    const Json& row = *rows[k].row;
    std::map<std::string, std::string> field;
    for (size_t i = 0; i < header.size(); ++i) field[header[i]] = record[i];
    EXPECT_EQ(field["inputs"], "pi");
    EXPECT_EQ(field["group"], rows[k].group);
    EXPECT_EQ(field["routine"], rows[k].routine);
    for (const char* key : {"cycles", "median", "minimum", "accepted", "texts", "correct"})
      EXPECT_EQ(std::stod(field[key]), row[key].number) << key;
    EXPECT_NEAR(std::stod(field["ns"]), row["ns"].number, 1e-9);
    if (row["ratio"].kind == Json::Null) {
      EXPECT_EQ(field["ratio"], "");
    } else {
      EXPECT_NEAR(std::stod(field["ratio"]), row["ratio"].number, 1e-9);
    }
    EXPECT_EQ(std::stod(field["index_step"]), pi["indexStepCycles"].number);
    EXPECT_EQ(field["repetitions"], "1");
    EXPECT_EQ(field["sd"] + field["interval95_low"] + field["interval95_high"], "");
    EXPECT_EQ(std::stod(field["correct_share"]), row["correctShare"].number);
    EXPECT_EQ(field["worst_units"], "0");
    EXPECT_EQ(field["worst_kind"], "");
    if (row["fallbacks"].kind == Json::Null) {
      EXPECT_EQ(field["fallbacks"], "");
    } else {
      EXPECT_EQ(std::stod(field["fallbacks"]), row["fallbacks"].number);
    }
    EXPECT_EQ(std::stod(field["digits_written"]), row["digitsWritten"].number);
    EXPECT_EQ(field["first_text"], row["firstText"].text);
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
  std::string texts;
  for (const XmlElement& element : elements) {
    if (element.name == "text") texts += element.content + "\n";
    const auto kind = element.attributes.find("class");
    if (element.name == "rect" && kind != element.attributes.end() && kind->second == "bar") {
      ++bars;
      EXPECT_GE(std::stoi(element.attributes.at("width")), 0);
    }
    if (element.name == "title") {
      const size_t comma = element.text.find(", pi inputs: ");
      ASSERT_NE(comma, std::string::npos) << element.text;
      barTitles[element.text.substr(0, comma)] = element.text.substr(comma + 13);
    }
  }
  EXPECT_NE(texts.find("time-stamp counter cycles per call (1 ns = "), std::string::npos);
  const std::vector<JsonRow> rows = RowsOf(PiSet());
  EXPECT_EQ(bars, rows.size());
  EXPECT_EQ(barTitles.size(), rows.size());
  for (const JsonRow& row : rows) {
    const std::string cycles = std::to_string(static_cast<long>((*row.row)["cycles"].number));
    EXPECT_TRUE(std::regex_match(barTitles[row.routine],
                                 std::regex(cycles + R"([*~]? cycles, [0-9.]+ ns, ratio ([0-9.]+|-), 100\.0 % correct, worst 0)")))
        << row.routine << ": " << barTitles[row.routine];
  }
  // Each group's heading says what the bars show and what the ratios are taken against.
  for (const BuildGroup& group : PiGroups()) {
    const std::string heading =
        std::string(group.name) + ": cycles per call; " +
        (group.reference.empty() ? std::string("no ratio (snprintf writes no shortest text)")
                                    : std::string("ratio to ") + group.reference + " (the dashed line)");
    EXPECT_NE(texts.find(heading + "\n"), std::string::npos) << heading;
  }
  // The machine and the date at the foot.
  const Json& context = run.document["context"];
  EXPECT_NE(texts.find(context["cpu"].text + "; " + context["kernel"].text + "\n"), std::string::npos);
  EXPECT_NE(texts.find(context["date"].text + " UTC; "), std::string::npos);
}

// The chart renders as a picture (rsvg-convert, as a browser or an image viewer would draw it).
TEST(ComparePiRun, SvgRendersAsAPicture) {
  const PiRun& run = ThePiRun();
  const std::string png = run.folder + "/pi.png";
  const std::string command = "rsvg-convert -o '" + png + "' '" + run.folder + "/pi.svg' 2>&1";
  std::string messages;
  if (FILE* renderer = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, renderer)) messages += buffer;
    EXPECT_EQ(pclose(renderer), 0) << messages;
  }
  EXPECT_EQ(messages, "");
  const std::string picture = ReadFile(png);
  ASSERT_GT(picture.size(), 24u);
  EXPECT_EQ(picture.substr(1, 3), "PNG");
  const auto word = [&picture](size_t at) {
    return (unsigned(uint8_t(picture[at])) << 24) | (unsigned(uint8_t(picture[at + 1])) << 16) |
           (unsigned(uint8_t(picture[at + 2])) << 8) | unsigned(uint8_t(picture[at + 3]));
  };
  EXPECT_EQ(word(16), 1030u);  // the chart's width
  EXPECT_GT(word(20), 600u);   // eight groups one below the other
}

TEST(ComparePiRun, TableShowsEveryRowWithItsAccuracyAndRatio) {
  const PiRun& run = ThePiRun();
  const std::string& table = run.table;
  EXPECT_NE(table.find("\ninputs pi: "), std::string::npos) << table;
  for (const BuildGroup& group : PiGroups()) {
    const size_t heading = table.find(std::string("\n  ") + group.name + " ");
    ASSERT_NE(heading, std::string::npos) << group.name;
    const std::string headingLine = table.substr(heading + 1, table.find('\n', heading + 1) - heading - 1);
    EXPECT_NE(headingLine.find(" correct "), std::string::npos) << headingLine;
    EXPECT_NE(headingLine.find(" worst  fallbacks  "), std::string::npos) << headingLine;
    if (!group.reference.empty()) {
      EXPECT_NE(headingLine.find(std::string("ratio to ") + group.reference), std::string::npos) << headingLine;
    }
    for (const std::string& routine : group.routines) {
      const size_t at = table.find("\n  " + routine + " ", heading);
      ASSERT_NE(at, std::string::npos) << routine;
      const std::string line = table.substr(at + 1, table.find('\n', at + 1) - at - 1);
      // StrExact's count of fallbacks, "-" in the other rows.
      const std::string fallbacks = routine.rfind("StrExact ", 0) == 0 ? "          0  " : "          -  ";
      EXPECT_NE(line.find("  100.0 %             0" + fallbacks), std::string::npos) << line;
      if (group.reference.empty()) {
        EXPECT_EQ(line.substr(line.size() - 7), "      -") << line;
      } else if (routine == group.reference) {
        EXPECT_EQ(line.substr(line.size() - 6), "  1.00") << line;
      }
    }
  }
}

}  // namespace
