// Result files on Windows: a temporary file beside the target through a binary stdio stream,
// every write checked by the stream's error state, then moved onto the target ("-": a copy of
// the standard-output descriptor, binary as well).
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output/message.h"
#include "output/result_file.h"

namespace floatbench {

namespace {

// The temporary file's name: in the target's folder (a move never crosses volumes), unique by
// _mktemp's six letters.
std::string TemporaryBeside(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (const char* backslash = std::strrchr(path, '\\'); backslash > slash) slash = backslash;
  const std::string folder = slash == nullptr ? std::string() : std::string(path, slash + 1);
  return folder + "." + (slash == nullptr ? path : slash + 1) + ".XXXXXX";
}

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EIO;
  }
}

// The descriptor "-" writes through: standard output's, or the one SetStandardOutputAside kept.
int ResultsStandardOutput = 1;

// The temporary files that exist with their handles, for RemoveUncommittedTemporaries: a file
// is removed once its handle is closed.
constexpr int TemporariesMax = 8;
struct Temporary {
  const char* volatile name;
  volatile HANDLE handle;
};
Temporary Temporaries[TemporariesMax];

}  // namespace

bool SetStandardOutputAside() {
  std::fflush(stdout);
  const int kept = _dup(1);
  if (kept < 0) return false;
  if (_dup2(2, 1) != 0) {
    const int error = errno;
    _close(kept);
    errno = error;
    return false;
  }
  ResultsStandardOutput = kept;
  return true;
}

void RemoveUncommittedTemporaries() {
  for (Temporary& temporary : Temporaries)
    if (const char* name = temporary.name) {
      CloseHandle(temporary.handle);
      DeleteFileA(name);
    }
}

void ResultFile::Register(bool registered) {
  for (Temporary& temporary : Temporaries) {
    if (registered && temporary.name == nullptr) {
      temporary.handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor_));
      temporary.name = temporary_.c_str();
      return;
    }
    if (!registered && temporary.name == temporary_.c_str()) temporary.name = nullptr;
  }
}

bool ResultFile::Open(const char* command, const char* path) {
  Discard();
  command_ = command;
  path_ = path;
  error_ = 0;
  struct _stat target;
  if (IsStandardOutput(path)) {
    // A descriptor of its own, so that closing the file leaves standard output open.
    temporary_.clear();
    descriptor_ = _dup(ResultsStandardOutput);
  } else if (_stat(path, &target) == 0 && (target.st_mode & _S_IFREG) == 0) {
    temporary_.clear();
    descriptor_ = _open(path, _O_WRONLY | _O_BINARY);
  } else {
    temporary_ = TemporaryBeside(path);
    descriptor_ = _mktemp_s(temporary_.data(), temporary_.size() + 1) != 0
                      ? -1
                      : _open(temporary_.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                              _S_IREAD | _S_IWRITE);
    if (descriptor_ >= 0) Register(true);
  }
  if (descriptor_ < 0) {
    const int error = errno;
    temporary_.clear();
    return Fail(error);
  }
  stream_ = _fdopen(descriptor_, "wb");
  if (stream_ == nullptr) {
    const int error = errno;
    Discard();
    return Fail(error);
  }
  return true;
}

bool ResultFile::Commit() {
  if (stream_ == nullptr) return false;
  const bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
  if (!written && error_ == 0) error_ = errno != 0 ? errno : EIO;
  const bool closed = std::fclose(stream_) == 0;  // closes the descriptor too
  stream_ = nullptr;
  descriptor_ = -1;
  if (!closed && error_ == 0) error_ = errno != 0 ? errno : EIO;
  if (error_ == 0 && !temporary_.empty() &&
      !MoveFileExA(temporary_.c_str(), path_, MOVEFILE_REPLACE_EXISTING))
    error_ = ErrnoOf(GetLastError());
  if (error_ != 0) {
    Discard();
    return Fail(error_);
  }
  Register(false);
  temporary_.clear();
  return true;
}

void ResultFile::Discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  else if (descriptor_ >= 0) _close(descriptor_);
  stream_ = nullptr;
  descriptor_ = -1;
  if (!temporary_.empty()) {
    _unlink(temporary_.c_str());
    Register(false);
  }
  temporary_.clear();
}

// Windows has no inode to compare: the full paths, whose letters' case does not count.
bool SameResultTarget(const char* a, const char* b) {
  if (std::strcmp(a, b) == 0) return true;
  if (IsStandardOutput(a) || IsStandardOutput(b)) return false;
  char first[MAX_PATH], second[MAX_PATH];
  return _fullpath(first, a, MAX_PATH) != nullptr && _fullpath(second, b, MAX_PATH) != nullptr &&
         _stricmp(first, second) == 0;
}

}  // namespace floatbench
