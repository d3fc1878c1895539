// `floatbench diff` on result files made up here: the test's figures and verdicts checked
// against Welch's test worked out in the test itself, and every other column, the head, the
// outputs and the refusals as a person sees them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

namespace {

// A row of a made-up compare file.
struct Row {
  // Rows of one group must stand next to each other in the vector: CompareFile opens a new group
  // whenever the name changes, so a group that comes back later would be written twice.
  std::string group, routine;
  // Every row of a file needs as many figures as its first row, because CompareFile takes the
  // count from that one and indexes the others with it.
  std::vector<double> repetitions;  // one figure: a run of one repetition
  // A fraction, not a percentage: 0.999 here is what diff's table shows as 99.90 %.
  double correctShare = 1;
  // 0 is written as a null "worst", any other value as an object with its units.
  int worstUnits = 0;
};

// An empty vector gives 0 / 0, not a number, so callers pass at least one figure.
double Mean(const std::vector<double>& x) {
  double sum = 0;
  for (double v : x) sum += v;
  return sum / x.size();
}

// The sample variance, over n - 1, which Welch's test is built on. SlowerBefore has mean 101 and
// squares 1 + 1 + 0 + 4 + 4 = 10, so 10 / 4 = 2.5. It takes two figures at least: one alone
// divides 0 by 0.
double Variance(const std::vector<double>& x) {
  const double mean = Mean(x);
  double squares = 0;
  for (double v : x) squares += (v - mean) * (v - mean);
  return squares / (x.size() - 1);
}

// The context both commands' files open with.
std::string Context(const std::string& commit, double gigahertz) {
  // Gives members without the object's opening brace and ends in a comma, so the caller writes "{"
  // before it and must follow it with another member. The stream's default six significant digits
  // keep 2.5001 whole.
  std::ostringstream out;
  out << "\"schemaVersion\": 1,\n  \"context\": {\"date\": \"2026-01-01T00:00:00Z\", \"version\": \"1.1.0\", "
         "\"commit\": \""
      << commit
      << "\", \"compiler\": \"GNU 12.2.0\", \"buildType\": \"Release\", \"flags\": \"-O2\", \"cpu\": \"AMD EPYC\", "
         "\"kernel\": \"Linux 6.1\", \"tscGigahertz\": "
      << gigahertz << ", \"options\": {}},\n";
  return out.str();
}

// A compare file as compare writes it, with the fields diff reads and some it does not.
std::string CompareFile(const std::string& commit, double gigahertz, const std::vector<Row>& rows) {
  // at() throws on an empty list of rows, which would otherwise leave the closing brackets below
  // without anything to close.
  const std::size_t repetitions = rows.at(0).repetitions.size();
  std::ostringstream out;
  out << "{\n  " << Context(commit, gigahertz)
      << "  \"samplesPerRow\": 1000, \"repetitions\": " << repetitions << ",\n"
      << "  \"inputSets\": [{\"inputs\": \"pi\", \"groups\": [";
  std::string group;
  // The group's name starts empty, so the first row opens a group without closing one before it.
  // From then on a changed name closes the open group and starts the next, and an unchanged one
  // needs just a comma between rows.
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const Row& row = rows[k];
    if (row.group != group) {
      if (!group.empty()) out << "]}, ";
      group = row.group;
      out << "{\"group\": \"" << group << "\", \"rows\": [";
    } else {
      out << ", ";
    }
    std::string routine;
    // The routine names of the worked example hold quotation marks, which would end the JSON
    // string early. Nothing else is escaped, so a name with a backslash in it would need more
    // here.
    for (char c : row.routine) routine += c == '"' ? std::string("\\\"") : std::string(1, c);
    // The row's own figure is the mean of its repetitions, so the cycles columns the tests expect
    // can be worked out by hand: 104, 101, 106, 103 and 105 give 103.8.
    out << "{\"routine\": \"" << routine << "\", \"cycles\": " << Mean(row.repetitions);
    // A run of one repetition has no list in its rows; the test of the differing frequencies uses
    // such files to reach the verdict "cannot test".
    if (repetitions > 1) {
      out << ", \"repetitions\": [";
      for (std::size_t r = 0; r < repetitions; ++r) out << (r ? ", " : "") << row.repetitions[r];
      out << "]";
    }
    out << ", \"correctShare\": " << row.correctShare << ", \"worst\": ";
    if (row.worstUnits == 0) out << "null";
    else out << "{\"units\": " << row.worstUnits << ", \"input\": \"0x0\", \"text\": \"1\", \"reference\": \"1\"}";
    out << "}";
  }
  // Closes, from the inside out, the last group's rows, the group, the list of groups, the input
  // set, the list of sets and the file.
  out << "]}]}]\n}\n";
  return out.str();
}

// The two-sided p of Student's t at |t| with `freedom` degrees (not a whole number in Welch's
// test): 1 less twice the density's mass from 0 to |t|, by Simpson's rule.
double TwoSidedP(double t, double freedom) {
  // The gamma functions are taken as logarithms and subtracted before exp, since the gamma
  // function itself overflows a double for large degrees of freedom while the quotient stays
  // small.
  const auto density = [freedom](double x) {
    return std::exp(std::lgamma((freedom + 1) / 2) - std::lgamma(freedom / 2)) /
           std::sqrt(freedom * std::numbers::pi) * std::pow(1 + x * x / freedom, -(freedom + 1) / 2);
  };
  // Simpson's rule needs an even number of steps; an odd one would give the last inner point the
  // wrong weight.
  constexpr int Steps = 20000;
  const double h = std::fabs(t) / Steps;
  double sum = density(0) + density(std::fabs(t));
  // The ends count once, the odd points between them four times and the even ones twice; h / 3 in
  // the return scales the sum to the area.
  for (int k = 1; k < Steps; ++k) sum += (k % 2 ? 4 : 2) * density(k * h);
  // For a very small p this subtracts two nearly equal numbers and keeps few correct digits. That
  // is enough for the faster row, whose p is compared just as the text "<0.0001".
  return 1 - 2 * sum * h / 3;
}

struct Welch {
  double t, freedom, p;
};

// For the slower row a = 2.5 / 5 = 0.5 and b = 3.7 / 5 = 0.74, so t = 2.8 / sqrt(1.24), about
// 2.51, with 1.24 * 1.24 / (0.25 / 4 + 0.5476 / 4), about 7.71, degrees of freedom. t is positive
// when the new figures are higher. Each side needs two figures, and the two must not both be
// without spread, or the division is by zero.
Welch WorkedOut(const std::vector<double>& before, const std::vector<double>& after) {
  const double a = Variance(before) / before.size(), b = Variance(after) / after.size();
  const double t = (Mean(after) - Mean(before)) / std::sqrt(a + b);
  const double freedom = (a + b) * (a + b) / (a * a / (before.size() - 1) + b * b / (after.size() - 1));
  return {t, freedom, TwoSidedP(t, freedom)};
}

// The stream is a temporary, closed at the end of the statement, so the text is in the file before
// the program under test is started. Binary mode keeps line ends as written.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file that cannot be opened reads as an empty string, so a result the program failed to write
// shows up in the checks of the text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The figures of the worked example: a row slower by 2.8 cycles, which Welch's test finds
// at p near 0.04, one just as fast, one much faster.
const std::vector<double> SlowerBefore = {100, 102, 101, 99, 103}, SlowerAfter = {104, 101, 106, 103, 105};
// The same five figures in another order: both means are 254 / 5 = 50.8, so t is 0 and p is 1.
const std::vector<double> EvenBefore = {50, 51, 50, 52, 51}, EvenAfter = {51, 50, 52, 50, 51};
// Means 202 and 150.4, a ratio of 0.7446, shown as 0.745; the spread is tiny beside the gap, so p
// falls below what the table prints in digits.
const std::vector<double> FasterBefore = {200, 202, 201, 203, 204}, FasterAfter = {150, 151, 149, 150, 152};

const std::vector<Row> OldRows = {
    {"15 digits", "Str$ \"%Ff\" REAL8", SlowerBefore},
    {"15 digits", "R8ToStr", EvenBefore},
    {"15 digits", "gone", EvenBefore},
    {"7 digits", "FloatToStr", FasterBefore},
};
// The first two rows stand in the other order than in OldRows, so the tests pass only if diff
// pairs rows by name, not by place. "gone" is missing and "new one" is extra, and R8ToStr alone
// changes its accuracy.
const std::vector<Row> NewRows = {
    {"15 digits", "R8ToStr", EvenAfter, 0.999, 1},
    {"15 digits", "Str$ \"%Ff\" REAL8", SlowerAfter},
    {"15 digits", "new one", EvenAfter},
    {"7 digits", "FloatToStr", FasterAfter},
};

// The p-value as the table prints it: four decimals, but a bound where they would round to almost
// nothing, so 0.00004 is "<0.0001" and not "0.0000".
std::string PValue(double p) {
  char text[16];
  std::snprintf(text, sizeof text, p < 0.0001 ? "<0.0001" : "%.4f", p);
  return p < 0.0001 ? "<0.0001" : text;
}

class DiffOfCompareFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The files differ in commit and slightly in clock, 2.5 against 2.5001, so the head has
    // differences to list while the figures stay in cycles.
    Write(oldPath, CompareFile("aaaa", 2.5, OldRows));
    Write(newPath, CompareFile("bbbb", 2.5001, NewRows));
  }
  // Must stay above the paths: members are initialised in the order they are declared, and both
  // paths are built from the folder.
  TempFolder folder;
  const std::string oldPath = folder / "old.json", newPath = folder / "new.json";
};

TEST_F(DiffOfCompareFiles, TestsEachRowAsWelchsTestWorkedOutHereDoes) {
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "diff", oldPath, newPath});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(result.errorOutput, "");
  const Welch slower = WorkedOut(SlowerBefore, SlowerAfter), faster = WorkedOut(FasterBefore, FasterAfter);
  // If someone changes the figures so that p leaves this range, the test stops here and not at a
  // puzzling mismatch in the table.
  ASSERT_GT(slower.p, 0.01);  // the example is the close call it is meant to be
  ASSERT_LT(slower.p, 0.05);
  char line[256];
  // The expected line starts and ends with a line break, so it matches a whole row: an accuracy
  // note after the verdict would make it fail. The ratio is 103.8 / 101 = 1.0277, rounded to
  // 1.028.
  std::snprintf(line, sizeof line, "\n  %-22s  %10s  %10s  %7s  %8s  %s\n", "Str$ \"%Ff\" REAL8", "101.0", "103.8",
                "1.028", PValue(slower.p).c_str(), "slower");
  EXPECT_NE(result.output.find(line), std::string::npos) << line << result.output;
  std::snprintf(line, sizeof line, "\n  %-22s  %10s  %10s  %7s  %8s  %s\n", "FloatToStr", "202.0", "150.4",
                "0.745", PValue(faster.p).c_str(), "faster");
  EXPECT_NE(result.output.find(line), std::string::npos) << line << result.output;
  // The same means: no difference, whatever the spread; the accuracy's change is shown all the same.
  EXPECT_NE(result.output.find("\n  R8ToStr                       50.8        50.8    1.000    1.0000  no difference"
                               "  correct 100.00 % -> 99.90 %, worst 0 -> 1\n"),
            std::string::npos)
      << result.output;
  // A row that one file lacks has "-" for that file's figure, the ratio and the p-value, and its
  // verdict says which side it is missing from.
  EXPECT_NE(result.output.find("\n  gone                          50.8           -        -         -  removed\n"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("\n  new one                          -        50.8        -         -  added\n"),
            std::string::npos)
      << result.output;
  // The head: what differs (a frequency measured a little otherwise is the same clock), the test.
  EXPECT_EQ(result.output.substr(0, result.output.find("\n\n") + 2),
            "floatbench diff: OLD \"" + oldPath + "\", NEW \"" + newPath +
                "\" (compare files)\n"
                "the runs' contexts differ:\n"
                "  commit        \"aaaa\" -> \"bbbb\"\n"
                "  tscGigahertz  \"2.5000\" -> \"2.5001\"\n"
                "test: Welch's t, two-sided, at 5 %, on the repetitions' robust figures (OLD 5, NEW 5 "
                "repetitions)\n\n");
  EXPECT_NE(result.output.find("\ninputs pi, 15 digits      OLD cycles  NEW cycles  NEW/OLD   p-value  verdict"),
            std::string::npos)
      << result.output;

  // The JSON holds the test's figures in six significant digits.
  const std::string json = folder / "diff.json";
  ASSERT_EQ(RunProgram({FLOATBENCH_BINARY, "diff", oldPath, newPath, "--json", json}).exitCode, 0);
  const std::string text = ReadFile(json);
  // The name is searched for as JSON writes it, with its quotation marks escaped. The position
  // found is where the searches below start, so they cannot match a row before this one.
  const std::size_t at = text.find("{\"routine\": \"Str$ \\\"%Ff\\\" REAL8\"");
  ASSERT_NE(at, std::string::npos) << text;
  double t = 0, freedom = 0, p = 0;
  // sscanf returns how many figures it read, so 3 also shows that t, freedom and p follow each
  // other in this order and spacing.
  ASSERT_EQ(std::sscanf(text.c_str() + text.find("\"t\": ", at), "\"t\": %lf, \"freedom\": %lf, \"p\": %lf", &t,
                        &freedom, &p),
            3)
      << text;
  // Rounding to six significant digits moves a figure by at most 5 parts in a million, which the
  // relative tolerance of 1e-5 covers. The tolerance is positive because t is: the new figures are
  // the higher ones.
  EXPECT_NEAR(t, slower.t, 1e-5 * slower.t);
  EXPECT_NEAR(freedom, slower.freedom, 1e-5 * slower.freedom);
  EXPECT_NEAR(p, slower.p, 1e-5 * slower.p);
  EXPECT_NE(text.find("\"old\": 101.0, \"new\": 103.8, \"ratio\": 1.028, ", at), std::string::npos) << text;
  EXPECT_NE(text.find("\"verdict\": \"slower\", \"accuracyChanged\": false, \"oldCorrect\": \"100.00 %\", "
                      "\"newCorrect\": \"100.00 %\", \"oldWorst\": \"0\", \"newWorst\": \"0\"}",
                      at),
            std::string::npos)
      << text;
}

// The row is slower by 2.8 / 101 = 2.77 %, which lies between the two limits tried, 3 and 2.5; the
// message rounds it to 2.8 %.
TEST_F(DiffOfCompareFiles, FailsOnASlowerRowOnlyBeyondTheLimit) {
  const ProgramResult within = RunProgram({FLOATBENCH_BINARY, "diff", oldPath, newPath, "--fail-on-slower", "3"});
  EXPECT_EQ(within.exitCode, 0) << within.errorOutput;
  EXPECT_EQ(within.errorOutput, "");
  const ProgramResult beyond = RunProgram({FLOATBENCH_BINARY, "diff", oldPath, newPath, "--fail-on-slower", "2.5"});
  EXPECT_EQ(beyond.exitCode, 1);
  EXPECT_EQ(beyond.errorOutput,
            "floatbench diff: slower by 2.8 % (beyond 2.5 %): inputs pi, 15 digits, 'Str$ \"%Ff\" REAL8'\n");
  // The limit decides the exit status and the message on standard error; the table stays the same,
  // down to the byte.
  EXPECT_EQ(beyond.output, within.output);
  const ProgramResult bad = RunProgram({FLOATBENCH_BINARY, "diff", oldPath, newPath, "--fail-on-slower", "-1"});
  EXPECT_EQ(bad.exitCode, 2);
  // rfind from position 0 asks whether the output begins with the message; what follows it is left
  // open. A bad limit ends with 2, so a script can tell it from the 1 of a slower row.
  EXPECT_EQ(bad.errorOutput.rfind(
                "floatbench diff: --fail-on-slower takes a percentage (a number from 0 on), not '-1'\n", 0),
            0u)
      << bad.errorOutput;
}

TEST_F(DiffOfCompareFiles, WritesMarkdownTables) {
  const std::string markdown = folder / "diff.md";
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "diff", oldPath, newPath, "--markdown", markdown});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::string text = ReadFile(markdown);
  EXPECT_NE(text.find("\n### inputs pi, 15 digits\n\n"
                      "| routine | OLD cycles | NEW cycles | NEW/OLD | p-value | verdict | accuracy |\n"
                      "|:---|---:|---:|---:|---:|:---|:---|\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n| R8ToStr | 50.8 | 50.8 | 1.000 | 1.0000 | no difference | correct 100.00 % -> 99.90 %, "
                      "worst 0 -> 1 |\n"),
            std::string::npos)
      << text;
  // A row without an accuracy change still has its seventh cell, left empty, so the columns of the
  // table stay in step.
  EXPECT_NE(text.find("\n| gone | 50.8 | - | - | - | removed |  |\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n- commit: aaaa -> bbbb\n"), std::string::npos) << text;
  // "-": the Markdown on standard output, the table on standard error.
  const ProgramResult toOutput = RunProgram({FLOATBENCH_BINARY, "diff", oldPath, newPath, "--markdown", "-"});
  EXPECT_EQ(toOutput.exitCode, 0);
  EXPECT_EQ(toOutput.output, text);
  // The table moves to standard error unchanged, which leaves standard output as pure Markdown
  // that can be piped on.
  EXPECT_EQ(toOutput.errorOutput, result.output);
}

TEST(Diff, ComparesInNanosecondsWhenTheCounterFrequenciesDiffer) {
  TempFolder folder;
  const std::string oldPath = folder / "old.json", newPath = folder / "new.json";
  // 100 cycles at 2 GHz and 150 at 3 GHz are both 50 ns, so the ratio must be 1.000; a comparison
  // of the bare cycles would give 1.5.
  Write(oldPath, CompareFile("aaaa", 2, {{"15 digits", "R8ToStr", {100}}}));
  Write(newPath, CompareFile("aaaa", 3, {{"15 digits", "R8ToStr", {150}}}));
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "diff", oldPath, newPath});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_NE(result.output.find("\n  tscGigahertz  \"2.0000\" -> \"3.0000\"\n"
                               "the counter frequencies differ: figures in ns, each file's cycles over its own "
                               "frequency\n"
                               "cannot test: the test needs 5 repetitions in each file (OLD 1, NEW 1; compare "
                               "--repetitions N makes them)\n\n"
                               "inputs pi, 15 digits      OLD ns      NEW ns      NEW/OLD   p-value  verdict"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("\n  R8ToStr                      50.00       50.00    1.000         -  cannot test\n"),
            std::string::npos)
      << result.output;
}

TEST(Diff, ComparesTheAccuracyOfVerifyFiles) {
  TempFolder folder;
  const std::string oldPath = folder / "old.json", newPath = folder / "new.json";
  // The share is passed as text to keep its four decimals, and the worst as raw JSON, since it is
  // either an object or null. Unlike a compare file's fraction, the share here is already a
  // percentage.
  const auto verifyFile = [](int seed, const char* share, const char* worst) {
    return "{" + Context("aaaa", 2.5) + "\"count\": 2000, \"seed\": " + std::to_string(seed) +
           ", \"rows\": [{\"routine\": \"Str$\", \"operand\": \"REAL10\", \"values\": \"table\", \"digits\": 7, "
           "\"share\": " + share + ", \"worst\": " + worst + "}]}\n";
  };
  Write(oldPath, verifyFile(1, "96.9000", "{\"steps\": 1}"));
  Write(newPath, verifyFile(2, "100.0000", "null"));
  const ProgramResult result = RunProgram({FLOATBENCH_BINARY, "diff", oldPath, newPath});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  // The commits are equal, so the seed is the one difference listed. A null worst is shown as 0,
  // and the verdict is "changed", with no p-value column, as these files hold no repetitions to
  // test.
  EXPECT_NE(result.output.find(" (verify files)\nthe runs' contexts differ:\n  seed          \"1\" -> \"2\"\n\n"
                               "rows                       OLD correct    NEW correct     OLD worst     NEW worst  "
                               "verdict\n"
                               "  Str$ REAL10 table 7        96.9000 %     100.0000 %             1             0  "
                               "changed\n"),
            std::string::npos)
      << result.output;
}

// Files diff cannot take: a message naming the file and what is wrong, exit 1; a command line
// it cannot take: exit 2.
TEST(Diff, RefusesWhatIsNoPairOfResultFiles) {
  TempFolder folder;
  const std::string compare = folder / "compare.json", verify = folder / "verify.json", text = folder / "text.json",
                    other = folder / "other.json", missing = folder / "missing.json";
  Write(compare, CompareFile("aaaa", 2.5, {{"15 digits", "R8ToStr", {100}}}));
  Write(verify, "{" + Context("aaaa", 2.5) + "\"count\": 1, \"seed\": 1, \"rows\": []}\n");
  const std::string later = folder / "later.json";
  // This file also lacks a context, yet the message expected below speaks of the schema alone, so
  // the layout has to be checked before the fields.
  Write(later, "{\"schemaVersion\": 2, \"rows\": []}\n");
  Write(text, "cycles: 12\n");
  // Valid JSON that looks partly like a compare file, to show that diff names the first thing it
  // misses and does not go on with half a file.
  Write(other, "{\"inputSets\": [{\"inputs\": \"pi\"}], \"context\": {}}\n");
  struct Case {
    // Everything after "diff" on the command line, options included, as the last case shows.
    std::vector<std::string> files;
    int exitCode;
    std::string message;
  };
  // The path in "missing" is never written. The first five cases are about what the files hold and
  // end with 1; the last three are about the command line and end with 2.
  const Case cases[] = {
      {{missing, compare}, 1, "floatbench diff: '" + missing + "' cannot be read: No such file or directory\n"},
      {{compare, text}, 1, "floatbench diff: '" + text + "' is not JSON: parse error at line 1, column 1: syntax error "
                           "while parsing value - invalid literal; last read: 'c'\n"},
      {{compare, other}, 1, "floatbench diff: '" + other + "' is no result file of floatbench compare or verify: it "
                            "lacks 'version' (give files that floatbench compare --json or verify --json wrote)\n"},
      {{compare, later}, 1, "floatbench diff: '" + later + "' is a result file this diff cannot read: its layout is "
                            "schema 2, this program reads 1 (give files of this version of floatbench)\n"},
      {{compare, verify}, 1, "floatbench diff: '" + compare + "' is a compare file and '" + verify +
                                 "' a verify file: give two files of one command\n"},
      {{compare}, 2, "floatbench diff: takes two files, OLD and NEW; missing 'NEW.json'\n"},
      {{compare, compare, verify}, 2, "floatbench diff: takes two files, not '" + verify + "', a third\n"},
      {{compare, compare, "--json", folder / "d", "--markdown", folder / "d"}, 2,
       "floatbench diff: --json and --markdown name the same file '" + folder / "d" + "'\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {FLOATBENCH_BINARY, "diff"};
    arguments.insert(arguments.end(), c.files.begin(), c.files.end());
    const ProgramResult result = RunProgram(arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
    EXPECT_EQ(result.output, "") << c.message;
    // Just the beginning is compared, so text after the message, such as a usage hint, does not
    // matter. Standard output must be empty in each case: a refusal comes before any of the table.
    EXPECT_EQ(result.errorOutput.substr(0, c.message.size()), c.message);
  }
}

}  // namespace
