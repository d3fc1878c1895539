// `floatbench compare` as a person runs it: the table, the JSON, CSV and SVG files it writes, and
// its answers to bad command lines. The files are read back with small strict parsers.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/measured_loops.h"
#include "tests/support/program_runner.h"

namespace {

// ---- A strict JSON reader: any deviation from the grammar fails the parse ---------------------

struct Json {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  double number = 0;
  bool integral = false;  // written without fraction or exponent
  std::string text;
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  const Json& operator[](const std::string& key) const {
    for (const auto& member : members)
      if (member.first == key) return member.second;
    static const Json missing;
    ADD_FAILURE() << "no member " << key;
    return missing;
  }
};

class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : text_(text) {}

  bool Read(Json* value) {
    SkipBlanks();
    if (!Value(value)) return false;
    SkipBlanks();
    return at_ == text_.size();
  }

 private:
  bool Value(Json* value) {
    SkipBlanks();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') return ObjectValue(value);
    if (c == '[') return ArrayValue(value);
    if (c == '"') {
      value->kind = Json::String;
      return StringValue(&value->text);
    }
    if (Word("true")) { value->kind = Json::Bool; value->boolean = true; return true; }
    if (Word("false")) { value->kind = Json::Bool; return true; }
    if (Word("null")) { value->kind = Json::Null; return true; }
    return NumberValue(value);
  }

  bool ObjectValue(Json* value) {
    value->kind = Json::Object;
    ++at_;
    SkipBlanks();
    if (Take('}')) return true;
    do {
      SkipBlanks();
      std::string key;
      if (!StringValue(&key)) return false;
      for (const auto& member : value->members)
        if (member.first == key) return false;  // duplicate key
      SkipBlanks();
      if (!Take(':')) return false;
      Json member;
      if (!Value(&member)) return false;
      value->members.emplace_back(key, std::move(member));
      SkipBlanks();
    } while (Take(','));
    return Take('}');
  }

  bool ArrayValue(Json* value) {
    value->kind = Json::Array;
    ++at_;
    SkipBlanks();
    if (Take(']')) return true;
    do {
      Json item;
      if (!Value(&item)) return false;
      value->items.push_back(std::move(item));
      SkipBlanks();
    } while (Take(','));
    return Take(']');
  }

  bool StringValue(std::string* out) {
    if (!Take('"')) return false;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out->push_back(c);
        continue;
      }
      if (at_ >= text_.size()) return false;
      const char escaped = text_[at_++];
      const std::string plain = "\"\\/bfnrt";
      const std::string meant = "\"\\/\b\f\n\r\t";
      const size_t which = plain.find(escaped);
      if (which == std::string::npos) return false;  // \u is never written by the program
      out->push_back(meant[which]);
    }
    return false;
  }

  bool NumberValue(Json* value) {
    const size_t start = at_;
    Take('-');
    if (Take('0')) {
    } else if (Digits() == 0) {
      return false;
    }
    value->integral = true;
    if (Take('.')) {
      value->integral = false;
      if (Digits() == 0) return false;
    }
    if (Take('e') || Take('E')) {
      value->integral = false;
      if (!Take('+')) Take('-');
      if (Digits() == 0) return false;
    }
    value->kind = Json::Number;
    value->number = std::stod(text_.substr(start, at_ - start));
    return true;
  }

  size_t Digits() {
    size_t count = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_, ++count;
    return count;
  }
  bool Word(const char* word) {
    if (text_.compare(at_, std::strlen(word), word) != 0) return false;
    at_ += std::strlen(word);
    return true;
  }
  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
    return false;
  }
  void SkipBlanks() {
    while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_])) ++at_;
  }

  const std::string& text_;
  size_t at_ = 0;
};

// ---- A strict CSV reader: records end in CRLF, quotes only around whole fields ----------------

bool ReadCsv(const std::string& text, std::vector<std::vector<std::string>>* records) {
  size_t at = 0;
  while (at < text.size()) {
    std::vector<std::string> record;
    for (;;) {
      std::string field;
      if (text[at] == '"') {
        for (++at;; ++at) {
          if (at >= text.size()) return false;
          if (text[at] == '"') {
            if (at + 1 < text.size() && text[at + 1] == '"') {
              field.push_back('"');
              ++at;
              continue;
            }
            ++at;
            break;
          }
          field.push_back(text[at]);
        }
      } else {
        while (at < text.size() && text[at] != ',' && text[at] != '\r' && text[at] != '\n') {
          if (text[at] == '"') return false;
          field.push_back(text[at++]);
        }
      }
      record.push_back(field);
      if (at < text.size() && text[at] == ',') {
        ++at;
        continue;
      }
      if (text.compare(at, 2, "\r\n") != 0) return false;
      at += 2;
      break;
    }
    records->push_back(record);
  }
  return true;
}

// ---- A well-formedness check for XML, collecting the elements ---------------------------------

struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;  // character data directly inside, entities resolved
};

class XmlReader {
 public:
  explicit XmlReader(const std::string& text) : text_(text) {}

  // True when the document is one well-formed element after an optional declaration.
  bool Read(std::vector<XmlElement>* elements) {
    elements_ = elements;
    if (text_.compare(0, 5, "<?xml") == 0) {
      const size_t end = text_.find("?>");
      if (end == std::string::npos) return false;
      at_ = end + 2;
    }
    SkipBlanks();
    if (!Element()) return false;
    SkipBlanks();
    return at_ == text_.size();
  }

 private:
  bool Element() {
    if (!Take('<')) return false;
    XmlElement element;
    if (!Name(&element.name)) return false;
    for (;;) {
      const bool blank = SkipBlanks();
      if (Take('/')) {
        if (!Take('>')) return false;
        elements_->push_back(element);
        return true;
      }
      if (Take('>')) break;
      if (!blank) return false;
      std::string name, value;
      if (!Name(&name) || !Take('=') || !Take('"')) return false;
      if (!CharacterData('"', &value) || !Take('"')) return false;
      if (!element.attributes.emplace(name, value).second) return false;
    }
    const size_t index = elements_->size();
    elements_->push_back(element);
    for (;;) {
      std::string data;
      if (!CharacterData('<', &data)) return false;
      (*elements_)[index].text += data;
      if (text_.compare(at_, 2, "</") == 0) {
        at_ += 2;
        std::string closing;
        if (!Name(&closing) || closing != (*elements_)[index].name) return false;
        SkipBlanks();
        return Take('>');
      }
      if (!Element()) return false;
    }
  }

  // Text up to the stop character; '<' and '&' only as markup and entities.
  bool CharacterData(char stop, std::string* out) {
    while (at_ < text_.size() && text_[at_] != stop) {
      const char c = text_[at_];
      if (c == '<') return false;
      if (c != '&') {
        out->push_back(c);
        ++at_;
        continue;
      }
      static const std::pair<const char*, char> entities[] = {
          {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
      bool known = false;
      for (const auto& [entity, meant] : entities) {
        if (text_.compare(at_, std::strlen(entity), entity) == 0) {
          out->push_back(meant);
          at_ += std::strlen(entity);
          known = true;
          break;
        }
      }
      if (!known) return false;
    }
    return at_ < text_.size();
  }

  bool Name(std::string* out) {
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) ||
                                  std::strchr("-_:.", text_[at_])))
      out->push_back(text_[at_++]);
    return !out->empty() && !std::isdigit(static_cast<unsigned char>((*out)[0]));
  }
  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
    return false;
  }
  bool SkipBlanks() {
    const size_t start = at_;
    while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_])) ++at_;
    return at_ > start;
  }

  const std::string& text_;
  size_t at_ = 0;
  std::vector<XmlElement>* elements_ = nullptr;
};

// ---- The rows a person expects ---------------------------------------------------------------

struct ExpectedGroup {
  const char* name;
  const char* reference;
  std::vector<std::string> routines;
};

std::vector<ExpectedGroup> ExpectedGroups() {
  std::vector<ExpectedGroup> groups = {
      {"7 digits",
       "snprintf \"%.7f\"",
       {"Str$ \"%7f\" REAL10", "Str$ \"%7f\" REAL8", "FloatToStr", "snprintf \"%.7f\"",
        "std::to_chars fixed 7"}},
      {"15 digits",
       "snprintf \"%.15g\"",
       {"Str$ \"%Ff\" REAL10", "Str$ \"%Ff\" REAL8", "R8ToStr", "snprintf \"%.15g\"",
        "std::to_chars scientific 15"}},
      {"17-19 digits",
       "snprintf \"%.17g\"",
       {"Str$ \"%If\" REAL10", "Str$ \"%If\" REAL8", "snprintf \"%.17g\"",
        "std::to_chars scientific 18"}},
      {"shortest", "snprintf \"%.17g\"", {"std::to_chars shortest"}},
      {"integers", "snprintf \"%d\"", {"dwtoa", "snprintf \"%d\"", "std::to_chars int"}},
  };
  if (FLOATBENCH_HAVE_FMT) {
    groups[0].routines.push_back("{fmt} \"{:.7f}\"");
    groups[3].routines.push_back("{fmt} \"{}\"");
  }
  if (FLOATBENCH_HAVE_DOUBLE_CONVERSION) {
    groups[0].routines.push_back("double-conversion ToFixed(7)");
    groups[1].routines.push_back("double-conversion ToPrecision(15)");
    groups[3].routines.push_back("double-conversion ToShortest");
  }
  return groups;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// One run on pi with every output file, shared by the tests of this process.
struct PiRun {
  std::string directory;
  ProgramResult result;
  std::chrono::duration<double> elapsed;
  std::string json, csv, svg;
  Json document;
  bool jsonParsed = false;
};

const PiRun& SharedPiRun() {
  static const PiRun run = [] {
    PiRun r;
    char pattern[] = "/tmp/floatbench-compare-XXXXXX";
    r.directory = mkdtemp(pattern);
    const auto start = std::chrono::steady_clock::now();
    r.result = RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", "pi", "--json",
                           r.directory + "/out.json", "--csv", r.directory + "/out.csv", "--svg",
                           r.directory + "/out.svg"});
    r.elapsed = std::chrono::steady_clock::now() - start;
    r.json = ReadFile(r.directory + "/out.json");
    r.csv = ReadFile(r.directory + "/out.csv");
    r.svg = ReadFile(r.directory + "/out.svg");
    r.jsonParsed = JsonReader(r.json).Read(&r.document);
    for (const char* name : {"out.json", "out.csv", "out.svg"}) unlink((r.directory + "/" + name).c_str());
    rmdir(r.directory.c_str());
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

TEST(Compare, PiRunEndsWellAndInTime) {
  const PiRun& run = SharedPiRun();
  EXPECT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(run.elapsed.count(), 10.0);  // the command's promise for a run on pi
#endif
  // Standard error is no terminal here: no progress line, only the notice of missing peers.
  std::string expectedErrors;
  if (!FLOATBENCH_HAVE_FMT || !FLOATBENCH_HAVE_DOUBLE_CONVERSION)
    expectedErrors = "floatbench compare: ";
  if (expectedErrors.empty()) EXPECT_EQ(run.result.errorOutput, "");
  else EXPECT_EQ(run.result.errorOutput.rfind(expectedErrors, 0), 0u) << run.result.errorOutput;
  EXPECT_EQ(run.result.errorOutput.find('\r'), std::string::npos);
}

TEST(Compare, JsonHoldsEveryRowInTableOrder) {
  const PiRun& run = SharedPiRun();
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

TEST(Compare, CsvHoldsTheRowsOfTheJson) {
  const PiRun& run = SharedPiRun();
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

TEST(Compare, SvgIsWellFormedWithOneBarPerRow) {
  const PiRun& run = SharedPiRun();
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

TEST(Compare, TableShowsEveryRowWithItsRatio) {
  const PiRun& run = SharedPiRun();
  const std::string& table = run.result.output;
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

// One instantiation of the measurement block per row and one for the index step: both loop heads
// at 16 bytes, the calibration loop empty, the routine called right in the measured loop.
// std::to_chars of an int is inline code and the index step calls nothing, so only their count
// is checked.
TEST(Compare, EveryRowHasItsOwnMeasuredLoop) {
  const std::vector<MeasuredFunction> functions =
      MeasuredFunctions("floatbench::(anonymous namespace)::SampleRow<");
  size_t rows = 0;
  for (const ExpectedGroup& group : ExpectedGroups()) rows += group.routines.size();
  EXPECT_EQ(functions.size(), rows + 1);
  for (const MeasuredFunction& function : functions) {
    if (function.name.find("::IndexOnly>") != std::string::npos ||
        function.name.find("::ToCharsInteger>") != std::string::npos)
      continue;
    ASSERT_EQ(function.loops.size(), 2u) << function.name;
    for (const MeasuredLoop& loop : function.loops)
      EXPECT_EQ(loop.head % 16, 0u) << function.name;
    EXPECT_FALSE(function.loops[0].holdsCall) << function.name;
    EXPECT_TRUE(function.loops[1].holdsCall) << function.name;
  }
}

TEST(Compare, ChoosesTheInputSet) {
  char pattern[] = "/tmp/floatbench-compare-XXXXXX";
  const std::string directory = mkdtemp(pattern);
  const std::string path = directory + "/random.json";
  const ProgramResult result =
      RunProgram({FLOATBENCH_BINARY, "compare", "--inputs", "random", "--json", path});
  const std::string text = ReadFile(path);
  unlink(path.c_str());
  rmdir(directory.c_str());
  EXPECT_EQ(result.exitCode, 0);
  Json document;
  ASSERT_TRUE(JsonReader(text).Read(&document)) << text;
  ASSERT_EQ(document["inputSets"].items.size(), 1u);
  EXPECT_EQ(document["inputSets"].items[0]["inputs"].text, "random");
  EXPECT_EQ(document["inputSets"].items[0]["callsPerSample"].number, 1024);
  EXPECT_NE(result.output.find("\ninputs random: "), std::string::npos);
  EXPECT_EQ(result.output.find("\ninputs pi: "), std::string::npos);
}

const char* const UsageLine =
    "usage: floatbench compare [--inputs pi|random|decimals|all] [--json FILE] [--csv FILE] "
    "[--svg FILE]\n";

TEST(Compare, BadCommandLinesAreUsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"--frobnicate"}, "floatbench compare: unknown option --frobnicate\n"},
      {{"pi"}, "floatbench compare: unknown option pi\n"},
      {{"--inputs"}, "floatbench compare: --inputs needs a value\n"},
      {{"--inputs", ""}, "floatbench compare: --inputs needs a value\n"},
      {{"--inputs", "everything"},
       "floatbench compare: --inputs takes pi, random, decimals or all, not everything\n"},
      {{"--json"}, "floatbench compare: --json needs a value\n"},
      {{"--inputs", "pi", "--svg"}, "floatbench compare: --svg needs a value\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {FLOATBENCH_BINARY, "compare"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramResult result = RunProgram(arguments);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errorOutput, std::string(c.message) + UsageLine);
  }
}

TEST(Compare, HelpShowsTheUsage) {
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "compare", "--help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, UsageLine);
  EXPECT_EQ(result.errorOutput, "");
}

TEST(Compare, UnwritableOutputFailsBeforeMeasuring) {
  const ProgramResult result = RunProgram(
      {FLOATBENCH_BINARY, "compare", "--csv", "/nonexistent-folder/out.csv", "--inputs", "pi"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errorOutput,
            "floatbench compare: cannot write /nonexistent-folder/out.csv: No such file or "
            "directory\n");
}

}  // namespace
