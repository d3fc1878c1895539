// Collects what is written to fd 1 (PutText's writes, printf's output) through a pipe, from
// construction to Finish. For short outputs only: the pipe is read once the writing is done.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

// The C runtime's pipe, binary; dup2 onto 0, 1 and 2 also sets the process's standard handles,
// so PutText's WriteFile lands in it too.
inline int pipe(int ends[2]) { return _pipe(ends, 1 << 16, _O_BINARY); }
#endif

class StdoutCapture {
 public:
  StdoutCapture() {
    if (pipe(ends_) != 0) std::perror("pipe");
    saved_ = dup(STDOUT_FILENO);
    dup2(ends_[1], STDOUT_FILENO);
  }
  std::string Finish() {
    fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    close(ends_[1]);
    std::string text;
    char chunk[256];
    for (ssize_t n; (n = read(ends_[0], chunk, sizeof chunk)) > 0;) text.append(chunk, n);
    close(ends_[0]);
    return text;
  }

 private:
  int ends_[2];
  int saved_;
};
