// What the commands share for their output, called directly: the escapings, the JSON and CSV
// writers, result files and the result-outputs helper.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "output/csv_writer.h"
#include "output/escape.h"
#include "output/json_writer.h"
#include "output/message.h"
#include "output/result_file.h"
#include "output/result_outputs.h"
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

// A progress line's time: minutes and seconds gone, and the time left at the pace so far once a
// share is done and a second has gone.
TEST(Progress, TimeGoneAndLeft) {
  const struct {
    double gone, share;
    const char* text;
  } cases[] = {
      {0, 0, "0:00"},
      {0.4, 0.5, "0:00"},  // under a second: no estimate yet
      {30, 0.25, "0:30, about 1:30 left"},
      {65, 0.5, "1:05, about 1:05 left"},
      {59.6, 0.9, "1:00, about 0:07 left"},
      {10, 1, "0:10"},
      {3725, 0.999, "62:05, about 0:04 left"},
  };
  for (const auto& c : cases) {
    char text[48];
    FormatTimeSpent(text, sizeof text, c.gone, c.share);
    EXPECT_STREQ(text, c.text) << c.gone << " " << c.share;
  }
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
      {Escaping::Json, bytes, "a\\\"b\\\\c\\u000D\\u000A\\u0009\\u0001\\u007F\xC3\xA9'&<>"},
      {Escaping::Csv, bytes, std::string("a\"\"b\\c\r\n\t\x01\x7F\xC3\xA9'&<>")},
      {Escaping::Xml, bytes, std::string("a&quot;b\\c\r\n\t\xEF\xBF\xBD\x7F\xC3\xA9&apos;&amp;&lt;&gt;")},
      // Valid UTF-8 stays (2, 3 and 4 bytes); each byte of an invalid sequence (a lone lead or
      // continuation byte, an overlong form, a surrogate, beyond U+10FFFF, one cut short) is
      // the replacement character.
      {Escaping::Json, "d\xC3\xA9\xE2\x80\xA6\xF0\x9F\x98\x80", "d\xC3\xA9\xE2\x80\xA6\xF0\x9F\x98\x80"},
      {Escaping::Json, "\xC3.\x80\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80\xE2\x80",
       "\\uFFFD.\\uFFFD\\uFFFD\\uFFFD\\uFFFD\\uFFFD\\uFFFD\\uFFFD\\uFFFD\\uFFFD\\uFFFD\\uFFFD\\uFFFD"},
      {Escaping::Xml, "\x1B[1m\xFF\xE2\x80\xA6", "\xEF\xBF\xBD[1m\xEF\xBF\xBD\xE2\x80\xA6"},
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

// The run that goes out as it is ends at the first byte Escape changes, at a byte that may begin
// a UTF-8 character under Json and Xml, and at NUL; the terminated form at the terminator.
TEST(Escape, APlainRunEndsAtTheFirstByteToEscape) {
  for (const Escaping escaping : {Escaping::Line, Escaping::Message, Escaping::Quoted, Escaping::Json,
                                  Escaping::Csv, Escaping::Xml}) {
    const bool utf8 = escaping == Escaping::Json || escaping == Escaping::Xml;
    for (int c = 0; c < 256; ++c) {
      char out[EscapeMax];
      const bool same =
          Escape(escaping, static_cast<unsigned char>(c), out) == 1 && out[0] == static_cast<char>(c);
      const bool plain = same && c != 0 && !(utf8 && c >= 0x80);
      const std::string text = std::string("ab") + static_cast<char>(c) + "cd";
      EXPECT_EQ(PlainRun(escaping, text.data(), text.size()), plain ? 5u : 2u)
          << static_cast<int>(escaping) << " " << c;
      if (c != 0) {
        EXPECT_EQ(PlainRun(escaping, text.c_str()), plain ? 5u : 2u)
            << static_cast<int>(escaping) << " " << c;
      }
    }
    EXPECT_EQ(PlainRun(escaping, "abcd", 3), 3u);  // no further than the length
    EXPECT_EQ(PlainRun(escaping, ""), 0u);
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

// What a result file's commit leaves behind a name: the file's text, whether the name is still a
// symbolic link, and the mode.
struct Left {
  std::string text;
  bool link;
  mode_t mode;
};

Left LeftAt(const std::string& path) {
  struct stat name, file;
  const bool link = lstat(path.c_str(), &name) == 0 && S_ISLNK(name.st_mode);
  return {ReadFile(path), link, stat(path.c_str(), &file) == 0 ? file.st_mode & 07777 : 0};
}

bool WriteResult(const std::string& path, const char* text) {
  ResultFile file;
  if (!file.Open("test", path.c_str())) return false;
  std::fputs(text, file.Stream());
  return file.Commit();
}

TEST(ResultFile, ASymbolicLinkIsWrittenThroughAndTheFileKeepsItsMode) {
  const TempFolder folder;
  std::ofstream(folder / "real.json") << "old\n";
  ASSERT_EQ(chmod((folder / "real.json").c_str(), 0640), 0);
  ASSERT_EQ(symlink("real.json", (folder / "link.json").c_str()), 0);         // relative
  ASSERT_EQ(symlink((folder / "link.json").c_str(), (folder / "chain.json").c_str()), 0);  // to a link
  ASSERT_EQ(symlink("made.json", (folder / "dangling.json").c_str()), 0);     // to no file yet
  ASSERT_EQ(link((folder / "real.json").c_str(), (folder / "hard.json").c_str()), 0);

  ASSERT_TRUE(WriteResult(folder / "chain.json", "through two links\n"));
  EXPECT_EQ(LeftAt(folder / "chain.json").link, true);
  EXPECT_EQ(LeftAt(folder / "link.json").link, true);
  const Left real = LeftAt(folder / "real.json");
  EXPECT_EQ(real.text, "through two links\n");
  EXPECT_FALSE(real.link);
  EXPECT_EQ(real.mode, 0640u);
  // The rename breaks a hard link: the other name keeps the old text.
  EXPECT_EQ(ReadFile(folder / "hard.json"), "old\n");

  const mode_t mask = umask(022);
  const bool made = WriteResult(folder / "dangling.json", "new\n");
  umask(mask);
  ASSERT_TRUE(made);
  EXPECT_EQ(LeftAt(folder / "dangling.json").link, true);
  EXPECT_EQ(ReadFile(folder / "made.json"), "new\n");
  EXPECT_EQ(LeftAt(folder / "made.json").mode, 0644u);
  EXPECT_EQ(folder.Files(), (std::vector<std::string>{"chain.json", "dangling.json", "hard.json", "link.json",
                                                       "made.json", "real.json"}));

  ASSERT_EQ(symlink("loop.json", (folder / "loop.json").c_str()), 0);
  EXPECT_FALSE(WriteResult(folder / "loop.json", "never\n"));
  EXPECT_EQ(LeftAt(folder / "loop.json").link, true);
  unlink((folder / "loop.json").c_str());
}

TEST(ResultFile, AReplacedFileKeepsItsOwnerWhereTheProcessMayGiveIt) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file another owner";
  const TempFolder folder;
  const std::string path = folder / "owned.csv";
  std::ofstream(path) << "old\n";
  ASSERT_EQ(chown(path.c_str(), 1234, 5678), 0);
  ASSERT_TRUE(WriteResult(path, "new\n"));
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 1234u);
  EXPECT_EQ(info.st_gid, 5678u);
}

// /dev/stdout leads to /proc/self/fd/1, a link that names an open file rather than a path: what
// it leads to is written in place, after what that open file holds (here a file of the test's
// own stands for standard output, and a link in the test's folder for /dev/stdout).
TEST(ResultFile, ALinkOfProcIsWrittenInPlace) {
  const TempFolder folder;
  const int open = ::open((folder / "redirected").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(open, 0);
  ASSERT_EQ(write(open, "table\n", 6), 6);
  const std::string descriptor = "/proc/self/fd/" + std::to_string(open);
  ASSERT_EQ(symlink(descriptor.c_str(), (folder / "stdout").c_str()), 0);
  EXPECT_TRUE(WriteResult(folder / "stdout", "{\"one\": 1}\n"));
  EXPECT_TRUE(WriteResult(descriptor, "{\"two\": 2}\n"));
  close(open);
  EXPECT_EQ(ReadFile(folder / "redirected"), "table\n{\"one\": 1}\n{\"two\": 2}\n");
  EXPECT_TRUE(LeftAt(folder / "stdout").link);
  EXPECT_EQ(folder.Files(), (std::vector<std::string>{"redirected", "stdout"}));
}

TEST(ResultFile, ANameTooLongForTheTemporarysSuffixStillWorks) {
  const TempFolder folder;
  const std::string path = folder / std::string(255, 'n');
  ASSERT_TRUE(WriteResult(path, "long\n"));
  EXPECT_EQ(ReadFile(path), "long\n");
  EXPECT_EQ(folder.Files(), std::vector<std::string>{std::string(255, 'n')});
}

// A file that may be written in a folder that may not: the file cannot be replaced whole there,
// and the message says why and what to do. (Root writes in any folder: the check runs in a child
// that is another user.)
TEST(ResultFile, AFolderThatCannotBeWrittenIsNamedWithWhatToDo) {
  const TempFolder folder;
  const std::string path = folder / "result.json";
  std::ofstream(path) << "old\n";
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
  const std::string said = folder.path() + ".said";
  const pid_t child = fork();
  if (child == 0) {
    const int error = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(error, STDERR_FILENO);
    if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
    ResultFile file;
    _exit(file.Open("test", path.c_str()) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  chmod(folder.path().c_str(), 0700);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadFile(said), "floatbench test: cannot write '" + path + "': its folder '" + folder.path() +
                                "' cannot be written, and the file is replaced whole through a new file "
                                "beside it; write it in a folder you may write in\n");
  unlink(said.c_str());
  EXPECT_EQ(ReadFile(path), "old\n");
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"result.json"});
}

// What a call writes on standard error, caught in a file for the while.
template <typename Call>
std::string StandardErrorOf(const TempFolder& folder, Call call) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int caught = open((folder / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(caught, STDERR_FILENO);
  close(caught);
  call();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  const std::string said = ReadFile(folder / "stderr");
  unlink((folder / "stderr").c_str());
  return said;
}

// A temporary of the target's naming left by an earlier run (killed, say) is named in a note and
// left alone; files that only look alike, or of this run's time, are not.
TEST(ResultFile, AnEarlierRunsTemporaryIsNamedNotRemoved) {
  const TempFolder folder;
  const std::string path = folder / "r.json";
  for (const char* name : {".r.json.Ab3dE9", ".r.json.new", ".r.json.Ab3dE9x", ".q.json.Ab3dE9", ".r.json.Zz0001"})
    std::ofstream(folder / name) << "half\n";
  const timeval anHourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  for (const char* name : {".r.json.Ab3dE9", ".r.json.new", ".r.json.Ab3dE9x", ".q.json.Ab3dE9"})
    ASSERT_EQ(utimes((folder / name).c_str(), anHourAgo), 0);
  bool written = false;
  const std::string said = StandardErrorOf(folder, [&] { written = WriteResult(path, "{}\n"); });
  EXPECT_TRUE(written);
  EXPECT_EQ(said, "floatbench test: note: '" + folder.path() +
                      "/.r.json.Ab3dE9' looks like the temporary file of an earlier run that did not end (it is "
                      "older than this run); remove it if no run is writing it\n");
  EXPECT_EQ(folder.Files(), (std::vector<std::string>{".q.json.Ab3dE9", ".r.json.Ab3dE9", ".r.json.Ab3dE9x",
                                                       ".r.json.Zz0001", ".r.json.new", "r.json"}));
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

TEST(ResultOutputs, TheSameFileTwiceIsFoundAndStandardOutputSeen) {
  const TempFolder folder;
  struct Case {
    std::vector<std::string> paths;  // --json, --csv, --svg; empty: not given
    int later, earlier;              // the indices SameTargetAsEarlier names, -1 for none
    bool onStandardOutput;
  };
  const Case cases[] = {
      {{folder / "a", folder / "b", ""}, -1, -1, false},
      {{folder / "a", "", folder.path() + "/./a"}, 2, 0, false},
      {{"", "-", "/dev/stdout"}, 2, 1, true},
      {{"/dev/stdout", "", folder / "c"}, -1, -1, true},
      {{"", "", ""}, -1, -1, false},
  };
  for (const Case& c : cases) {
    ResultOutput outputs[] = {{"--json", c.paths[0], {}}, {"--csv", c.paths[1], {}}, {"--svg", c.paths[2], {}}};
    const ResultOutput* earlier = nullptr;
    const ResultOutput* later = SameTargetAsEarlier(outputs, &earlier);
    EXPECT_EQ(later == nullptr ? -1 : int(later - outputs), c.later) << c.paths[0] << " " << c.paths[2];
    if (later != nullptr) {
      EXPECT_EQ(int(earlier - outputs), c.earlier);
    }
    EXPECT_EQ(ResultsOnStandardOutput(outputs), c.onStandardOutput) << c.paths[0] << " " << c.paths[1];
  }
}

TEST(ResultOutputs, EachGivenFileIsWrittenWholeAndAFailureNamed) {
  const TempFolder folder;
  ResultOutput outputs[] = {{"--json", folder / "a.json", {}}, {"--csv", "", {}}, {"--svg", folder / "c.svg", {}}};
  ASSERT_TRUE(OpenResultOutputs("test", outputs));
  EXPECT_FALSE(outputs[1].file.IsOpen());
  std::vector<std::size_t> written;
  EXPECT_TRUE(WriteResultOutputs(outputs, [&](std::size_t i, std::FILE* stream) {
    written.push_back(i);
    std::fprintf(stream, "output %zu\n", i);
  }));
  EXPECT_EQ(written, (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(ReadFile(folder / "a.json"), "output 0\n");
  EXPECT_EQ(ReadFile(folder / "c.svg"), "output 2\n");
  EXPECT_EQ(folder.Files(), (std::vector<std::string>{"a.json", "c.svg"}));

  // A file that cannot be made stops the opening, with its message.
  ResultOutput missing[] = {{"--json", folder / "no/such/folder.json", {}}};
  const int saved = dup(STDERR_FILENO);
  std::FILE* errors = std::tmpfile();
  ASSERT_NE(errors, nullptr);
  dup2(fileno(errors), STDERR_FILENO);
  const bool opened = OpenResultOutputs("test", missing);
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  EXPECT_FALSE(opened);
  std::rewind(errors);
  char message[256] = {};
  EXPECT_NE(std::fgets(message, sizeof message, errors), nullptr);
  std::fclose(errors);
  EXPECT_EQ(std::string(message),
            "floatbench test: cannot write '" + folder / "no/such/folder.json" + "': No such file or directory\n");
}

}  // namespace
