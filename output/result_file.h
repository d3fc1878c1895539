// A result file (--json FILE and the like), written whole or not at all: under a temporary name
// beside it, renamed onto it once complete, so that a run that fails leaves an older file as it
// was, and one that is interrupted (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT) leaves no
// temporary file either. A file larger than the process may write (ulimit -f) fails as any
// write does. A symbolic link is followed: the file it leads to is the one replaced, keeping
// its mode (and its owner where the process may give it). A hard link is broken by the rename:
// the name gets the new file, the other names keep the old one. A target that is no regular
// file (a terminal, a pipe, a device, /dev/stdout and the other links of /proc) is written in
// place, and "-" is standard output. Every write is checked; the first failure is the one
// reported. Also: the check of what a command printed on standard output.
#pragma once
#include <cstdio>
#include <string>

namespace floatbench {

class ResultFile {
 public:
  ResultFile() = default;
  ResultFile(const ResultFile&) = delete;
  ResultFile& operator=(const ResultFile&) = delete;
  ~ResultFile() { Discard(); }  // not committed: the target stays as it was

  // Creates the temporary file (or opens the target in place, or takes standard output for
  // "-"). False, after the message "floatbench COMMAND: cannot write 'PATH': REASON" ("cannot
  // write to standard output: REASON" for "-"), when that fails.
  bool Open(const char* command, const char* path);
  bool IsOpen() const { return stream_ != nullptr; }
  std::FILE* Stream() const { return stream_; }  // while open
  const char* Path() const { return path_; }

  // Writes out the rest, closes the file and renames it onto the target. False, after the
  // message above with the first failure's reason, when any of that (or any write) failed;
  // the target is then left as it was.
  bool Commit();
  // Closes and removes the temporary file: the target stays as it was.
  void Discard();

 private:
  static ssize_t WriteCookie(void* self, const char* bytes, std::size_t size);
  static void RemoveTemporaries(int signal);
  void Register(bool registered);
  static int CloseCookie(void* self);
  bool Fail(int error);
  bool FailFolder(const std::string& file);

  const char* command_ = nullptr;
  const char* path_ = nullptr;
  std::string target_;     // the file renamed onto: the path, or where its symbolic links lead
  std::string temporary_;  // empty when the target is written in place
  std::FILE* stream_ = nullptr;
  int descriptor_ = -1;
  int error_ = 0;  // errno of the first failed write, 0 while none failed
};

// Whether the path names standard output ("-"), where a command's results go in place of its
// table, which then goes to standard error.
bool IsStandardOutput(const char* path);

// Whether two result paths name one file: the same text, the same file, or the same name in the
// same folder; "-" is the file standard output is (so "/dev/stdout" is the same).
bool SameResultTarget(const char* a, const char* b);

// Gives standard output a buffer large enough for a command's table or help, so that it goes
// out in one write at FinishStandardOutput, whose failure then names its reason. Only before
// anything is written to standard output (stdio's rule), and not for the report, whose texts
// go out unbuffered between the C runtime's.
void BufferStandardOutput();

// Flushes standard output. False, after "floatbench COMMAND: cannot write to standard output:
// REASON", when that or any earlier write to it failed.
bool FinishStandardOutput(const char* command);

// The same for the stream a command's table went to: standard output as above, standard error
// without a message (there is nowhere left to write one).
bool FinishTableStream(const char* command, std::FILE* stream);

// Moves standard output aside for the results: from then on descriptor 1 is standard error's
// file, so that what anything else in the process writes there (a plugin's printf) stays out of
// the results, and "-" is written through the descriptor kept. Before any result file is
// opened. False, with errno set, when that cannot be done.
bool SetStandardOutputAside();

// Removes the temporary files of the result files not yet committed (Windows: closes them
// first), for a process that ends at once, without unwinding: a plugin's converter that
// crashes or calls exit ends it so. Async-signal-safe (Win32 calls only on Windows); in a
// forked child it leaves the parent's files alone.
void RemoveUncommittedTemporaries();

}  // namespace floatbench
