// What the commands share, called directly: the escapings, the JSON and CSV writers, SplitMix64,
// result files and the command-line rules.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/csv_writer.h"
#include "cli/escape.h"
#include "cli/json_writer.h"
#include "cli/options.h"
#include "cli/result_file.h"
#include "values/splitmix64.h"
#include "tests/support/temp_folder.h"

using namespace floatbench;

namespace {

// What a writer puts on a stream, collected in memory.
class MemoryStream {
 public:
  MemoryStream() : stream_(open_memstream(&buffer_, &size_)) {}
  ~MemoryStream() {
    if (stream_ != nullptr) std::fclose(stream_);
    std::free(buffer_);
  }
  std::FILE* stream() const { return stream_; }
  std::string Text() {
    std::fflush(stream_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(Escape, EachEscapingOnTheBytesItTouches) {
  struct Case {
    Escaping escaping;
    std::string text;
    std::string escaped;
  };
  const std::string bytes = std::string("a\"b\\c\r\n\t\x01\x7F\xC3\xA9'&<>", 16);
  const Case cases[] = {
      {Escaping::Line, bytes, std::string("a\"b\\\\c\\r\\n\\t\x01\x7F\xC3\xA9'&<>")},
      {Escaping::Message, bytes, std::string("a\"b\\\\c\\r\\n\\t\\x01\\x7F\xC3\xA9'&<>")},
      {Escaping::Quoted, bytes, "a\\\"b\\\\c\\x0D\\x0A\\x09\\x01\\x7F\\xC3\\xA9'&<>"},
      {Escaping::Json, bytes, "a\\\"b\\\\c\\u000D\\u000A\\u0009\\u0001\\u007F\\u00C3\\u00A9'&<>"},
      {Escaping::Csv, bytes, std::string("a\"\"b\\c\r\n\t\x01\x7F\xC3\xA9'&<>")},
      {Escaping::Xml, bytes, std::string("a&quot;b\\c\r\n\t\x01\x7F\xC3\xA9&apos;&amp;&lt;&gt;")},
  };
  for (const Case& c : cases) {
    MemoryStream out;
    WriteEscaped(out.stream(), c.escaping, c.text.data(), c.text.size());
    EXPECT_EQ(out.Text(), c.escaped) << static_cast<int>(c.escaping);
  }
  // Escape writes at most EscapeMax bytes for any byte.
  for (const Escaping escaping : {Escaping::Line, Escaping::Message, Escaping::Quoted, Escaping::Json,
                                  Escaping::Csv, Escaping::Xml}) {
    for (int c = 0; c < 256; ++c) {
      char out[EscapeMax];
      const std::size_t length = Escape(escaping, static_cast<unsigned char>(c), out);
      EXPECT_GE(length, 1u);
      EXPECT_LE(length, EscapeMax);
    }
  }
}

// A chart's label: whole when it fits, else cut before an ellipsis, never inside a character.
TEST(Escape, ALabelLongerThanItsRoomEndsInAnEllipsis) {
  const struct {
    const char* text;
    std::size_t room;
    std::string label;
  } cases[] = {
      {"plugin a/b", 10, "plugin a/b"},
      {"plugin a/bc", 10, "plugin a/\u2026"},
      {"<a&b>", 3, "&lt;a\u2026"},
      {"ab\xC3\xA9" "d", 4, "ab\xC3\xA9" "d"},
      {"ab\xC3\xA9" "de", 4, "ab\xC3\xA9\u2026"},
      {"a\xC3\xA9\xC3\xA9", 2, "a\u2026"},
      {"", 1, ""},
  };
  for (const auto& c : cases) {
    MemoryStream out;
    WriteEscapedLabel(out.stream(), Escaping::Xml, c.text, c.room);
    EXPECT_EQ(out.Text(), c.label) << c.text << " in " << c.room;
  }
}

TEST(JsonWriter, BlockContainersOneMemberALineInlineOnesOnOne) {
  MemoryStream out;
  JsonWriter json(out.stream());
  json.BeginObject();
  json.Key("count").Number(uint64_t{18446744073709551615u});
  json.Key("low").Number(int64_t{-9223372036854775807 - 1});
  json.Key("ratio").Fixed(0.125, 3);
  json.Key("share").NumberText("99.9871");
  json.Key("none").Null();
  json.Key("empty").BeginArray();
  json.EndArray();
  json.Key("rows").BeginArray();
  json.BeginObject(JsonLayout::Inline);
  json.Key("text").String("say \"hi\"\\");
  json.Key("worst").BeginObject(JsonLayout::Inline);
  json.Key("steps").Number(int32_t{3});
  json.EndObject();
  json.EndObject();
  json.BeginObject();
  json.Key("list").BeginArray(JsonLayout::Inline);
  json.Number(uint32_t{1});
  json.Number(int32_t{-2});
  json.EndArray();
  json.EndObject();
  json.EndArray();
  json.EndObject();
  EXPECT_EQ(out.Text(),
            "{\n"
            "  \"count\": 18446744073709551615,\n"
            "  \"low\": -9223372036854775808,\n"
            "  \"ratio\": 0.125,\n"
            "  \"share\": 99.9871,\n"
            "  \"none\": null,\n"
            "  \"empty\": [],\n"
            "  \"rows\": [\n"
            "    {\"text\": \"say \\\"hi\\\"\\\\\", \"worst\": {\"steps\": 3}},\n"
            "    {\n"
            "      \"list\": [1, -2]\n"
            "    }\n"
            "  ]\n"
            "}\n");
}

TEST(CsvWriter, QuotesTextsAndEndsRecordsWithCrLf) {
  MemoryStream out;
  CsvWriter csv(out.stream());
  csv.Word("inputs");
  csv.Word("routine");
  csv.Word("ns");
  csv.Word("ratio");
  csv.EndRecord();
  csv.Word("pi");
  csv.Text("snprintf \"%.7f\", and more");
  csv.Fixed(55.104, 2);
  csv.Empty();
  csv.Number(-7);
  csv.EndRecord();
  EXPECT_EQ(out.Text(), "inputs,routine,ns,ratio\r\npi,\"snprintf \"\"%.7f\"\", and more\",55.10,,-7\r\n");
}

TEST(SplitMix64, IsTheReferenceGenerator) {
  // The generator's published outputs for the seeds 0 and 1234567.
  SplitMix64Stream zero{0};
  EXPECT_EQ(zero.Next(), 0xE220A8397B1DCDAFu);
  EXPECT_EQ(zero.Next(), 0x6E789E6AA1B965F4u);
  EXPECT_EQ(zero.Next(), 0x06C45D188009454Fu);
  SplitMix64Stream seeded{1234567};
  EXPECT_EQ(seeded.Next(), 6457827717110365317u);
  EXPECT_EQ(seeded.Next(), 3203168211198807973u);
  EXPECT_EQ(seeded.Next(), 9817491932198370423u);
  // The function is the stream's first output from that state.
  static_assert(SplitMix64(1234567) == 6457827717110365317u);
}

TEST(ResultFile, CommitPutsTheWholeFileInPlace) {
  const TempFolder folder;
  const std::string path = folder / "result.json";
  std::ofstream(path) << "old\n";
  const mode_t mask = umask(022);
  ResultFile file;
  ASSERT_TRUE(file.Open("test", path.c_str()));
  std::fputs("new\n", file.Stream());
  std::fflush(file.Stream());
  EXPECT_EQ(ReadFile(path), "old\n");  // the target is untouched until the commit
  EXPECT_EQ(folder.Files().size(), 2u);
  EXPECT_TRUE(file.Commit());
  umask(mask);
  EXPECT_EQ(ReadFile(path), "new\n");
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"result.json"});
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);  // as open(2) would have created it
}

TEST(ResultFile, WithoutACommitTheOldFileStays) {
  const TempFolder folder;
  const std::string path = folder / "result.csv";
  std::ofstream(path) << "old\n";
  {
    ResultFile file;
    ASSERT_TRUE(file.Open("test", path.c_str()));
    for (int i = 0; i < 10000; ++i) std::fputs("half of a run\n", file.Stream());
  }
  EXPECT_EQ(ReadFile(path), "old\n");
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"result.csv"});
  // Discard, then a new Open: the file object serves again.
  ResultFile file;
  ASSERT_TRUE(file.Open("test", path.c_str()));
  file.Discard();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(ReadFile(path), "old\n");
}

TEST(ResultFile, ADeviceIsWrittenInPlaceAndAMissingFolderRefused) {
  ResultFile device;
  ASSERT_TRUE(device.Open("test", "/dev/null"));
  std::fputs("gone\n", device.Stream());
  EXPECT_TRUE(device.Commit());
  struct stat info;
  ASSERT_EQ(stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  // A full device fails at the commit, where the buffer is written.
  ResultFile full;
  ASSERT_TRUE(full.Open("test", "/dev/full"));
  std::fputs("no room\n", full.Stream());
  EXPECT_FALSE(full.Commit());
  ResultFile missing;
  EXPECT_FALSE(missing.Open("test", "/nonexistent-folder/result"));
  EXPECT_FALSE(missing.IsOpen());
}

TEST(ResultFile, DashIsStandardOutputThroughADescriptorOfItsOwn) {
  // Standard output to a file for the while: what "-" writes arrives there, and standard
  // output stays open after the commit.
  const TempFolder folder;
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int target = open((folder / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(target, STDOUT_FILENO);
  close(target);
  ResultFile dash;
  const bool opened = dash.Open("test", "-");
  if (opened) std::fputs("{}\n", dash.Stream());
  const bool committed = opened && dash.Commit();
  const bool stillOpen = fcntl(STDOUT_FILENO, F_GETFD) >= 0;
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_TRUE(committed);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(ReadFile(folder / "out"), "{}\n");
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"out"});
  EXPECT_TRUE(IsStandardOutput("-"));
  EXPECT_FALSE(IsStandardOutput("./-"));
}

// An interruption removes a result file's temporary file in the process that made it only: a
// forked child that is interrupted leaves it to its parent. (The program's own interruption is
// tested through compare.)
TEST(ResultFile, AnInterruptedChildLeavesItsParentsTemporaryFile) {
  const TempFolder folder;
  const std::string path = folder / "out";  // the file keeps the path's address
  ResultFile file;
  ASSERT_TRUE(file.Open("test", path.c_str()));
  std::fputs("{}\n", file.Stream());
  std::fflush(file.Stream());
  const pid_t child = fork();
  if (child == 0) {
    raise(SIGTERM);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(folder.Files().size(), 1u);
  EXPECT_TRUE(file.Commit());
  EXPECT_EQ(ReadFile(path), "{}\n");
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"out"});
}

TEST(ResultFile, TwoPathsOfOneFileAreTheSameTarget) {
  const TempFolder folder;
  std::ofstream(folder / "there") << "x";
  ASSERT_EQ(link((folder / "there").c_str(), (folder / "linked").c_str()), 0);
  struct Case {
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {"out.json", "out.json", true},
      {"-", "-", true},
      {folder / "there", folder.path() + "/./there", true},       // an existing file by two names
      {folder / "there", folder / "linked", true},                // a hard link
      {folder / "new", folder.path() + "/../" + folder.path().substr(5) + "/new", true},  // a file yet to be
      {folder / "new", folder / "other", false},
      {folder / "there", folder / "new", false},
      {"-", folder / "there", false},
      {"-", "./-", false},
      {"-", "/dev/stdout", true},  // the file standard output is, whatever it is
  };
  for (const Case& c : cases) EXPECT_EQ(SameResultTarget(c.a.c_str(), c.b.c_str()), c.same) << c.a << " " << c.b;
}

// ParseCommandLine on a CommandLineSpec with every kind of option.
struct Parsed {
  int status;
  bool raw = false;
  std::string json;
  std::vector<std::string> routines, arguments;
};

int HelpCalls;
void CountHelp() { ++HelpCalls; }

Parsed Parse(std::vector<std::string> line, Arguments kind = Arguments::Values) {
  Parsed parsed{};
  const OptionSpec options[] = {FlagOption("--raw", &parsed.raw), ValueOption("--json", &parsed.json),
                                ListOption("--routine", &parsed.routines)};
  const CommandLineSpec spec{"test", "usage: test\n", CountHelp, options, kind};
  std::vector<char*> argv;
  for (std::string& argument : line) argv.push_back(argument.data());
  // The usage errors' messages go to standard error; the end-to-end tests read them.
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDERR_FILENO);
  parsed.status = ParseCommandLine(spec, static_cast<int>(argv.size()), argv.data(), parsed.arguments);
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(null);
  return parsed;
}

TEST(CommandLine, ReadsFlagsValuesListsAndArguments) {
  using Strings = std::vector<std::string>;
  struct Case {
    Strings line;
    bool raw;
    std::string json;
    Strings routines, arguments;
  };
  const Case cases[] = {
      {{"test"}, false, "", {}, {}},
      {{"test", "--json", "a.json", "v"}, false, "a.json", {}, {"v"}},
      {{"test", "--json=a", "--json", "b"}, false, "b", {}, {}},  // the last one counts
      {{"test", "--routine", "a", "--routine=b", "--raw"}, true, "", {"a", "b"}, {}},
      {{"test", "1", "--raw", "-inf", "-5", "2"}, true, "", {}, {"1", "-inf", "-5", "2"}},
      {{"test", "--json", "-5"}, false, "-5", {}, {}},    // a negative number is a value
      {{"test", "--json=-x"}, false, "-x", {}, {}},       // after '=' anything is
      {{"test", "--json=--raw"}, false, "--raw", {}, {}},
      {{"test", "--", "--raw", "--json", "-h"}, false, "", {}, {"--raw", "--json", "-h"}},
  };
  for (const Case& c : cases) {
    const Parsed parsed = Parse(c.line);
    SCOPED_TRACE(testing::PrintToString(c.line));
    EXPECT_EQ(parsed.status, Proceed);
    EXPECT_EQ(parsed.raw, c.raw);
    EXPECT_EQ(parsed.json, c.json);
    EXPECT_EQ(parsed.routines, c.routines);
    EXPECT_EQ(parsed.arguments, c.arguments);
  }
}

TEST(CommandLine, RefusesWhatBreaksTheRules) {
  using Strings = std::vector<std::string>;
  for (const Strings& line : {Strings{"test", "--json"}, Strings{"test", "--json", ""},
                              Strings{"test", "--json", "--raw"}, Strings{"test", "--json", "-x"},
                              Strings{"test", "--routine", "--json", "a"}, Strings{"test", "--raw=yes"},
                              Strings{"test", "--bogus"}, Strings{"test", "v", "--bogus=1"}}) {
    const Parsed parsed = Parse(line);
    EXPECT_EQ(parsed.status, 2) << testing::PrintToString(line);
  }
  // Without arguments, any argument is an unknown option.
  EXPECT_EQ(Parse({"test", "v"}, Arguments::None).status, 2);
  EXPECT_EQ(Parse({"test", "--"}, Arguments::None).status, 2);
  EXPECT_EQ(Parse({"test", "--raw"}, Arguments::None).status, Proceed);
}

TEST(CommandLine, HelpWhereverItStands) {
  HelpCalls = 0;
  EXPECT_EQ(Parse({"test", "-h"}).status, 0);
  EXPECT_EQ(Parse({"test", "v", "--json", "x", "--help"}).status, 0);
  EXPECT_EQ(HelpCalls, 2);
  // After "--" it is an argument like any other.
  EXPECT_EQ(Parse({"test", "--", "-h"}).status, Proceed);
  EXPECT_EQ(HelpCalls, 2);
}

TEST(CommandLine, TheProgramsLineEndsAtItsCommand) {
  const Parsed parsed = Parse({"floatbench", "--raw", "verify", "--json", "--bogus", "-h"},
                              Arguments::CommandFirst);
  EXPECT_EQ(parsed.status, Proceed);
  EXPECT_TRUE(parsed.raw);
  EXPECT_EQ(parsed.json, "");
  EXPECT_EQ(parsed.arguments, (std::vector<std::string>{"verify", "--json", "--bogus", "-h"}));
}

}  // namespace
