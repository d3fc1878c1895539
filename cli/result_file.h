// A result file (--json FILE and the like), written whole or not at all: under a temporary name
// beside it, renamed onto it once complete, so that a run that fails leaves an older file as it
// was. A target that exists and is no regular file (a terminal, a pipe, /dev/stdout) is written
// in place. Every write is checked; the first failure is the one reported. Also: the check of
// what a command printed on standard output.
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

  // Creates the temporary file (or opens the target in place). False, after the message
  // "floatbench COMMAND: cannot write 'PATH': REASON", when that fails.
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
  static int CloseCookie(void* self);
  bool Fail(int error);

  const char* command_ = nullptr;
  const char* path_ = nullptr;
  std::string temporary_;  // empty when the target is written in place
  std::FILE* stream_ = nullptr;
  int descriptor_ = -1;
  int error_ = 0;  // errno of the first failed write, 0 while none failed
};

// Flushes standard output. False, after "floatbench COMMAND: cannot write to standard output:
// REASON", when that or any earlier write to it failed.
bool FinishStandardOutput(const char* command);

}  // namespace floatbench
