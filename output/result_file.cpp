// Result files through a temporary file and a rename, every write checked through a stdio
// cookie that keeps the first failure's errno.
#include "output/result_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "output/message.h"

namespace floatbench {

namespace {

// The temporary file's name: hidden, in the target's folder (a rename never crosses file
// systems), unique by mkstemp's six letters.
std::string TemporaryBeside(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const std::string folder = slash == nullptr ? std::string() : std::string(path, slash + 1);
  return folder + "." + (slash == nullptr ? path : slash + 1) + ".XXXXXX";
}

// The mode a file created by open(2) would get: mkstemp creates it readable by its owner only.
mode_t CreatedFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The temporary files that exist, for the signal handler (which reads them only), and the
// process they are of: a forked child that inherits the handler leaves them alone.
constexpr int TemporariesMax = 8;
const char* volatile Temporaries[TemporariesMax];
volatile pid_t TemporariesOwner;
constexpr int Interruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

}  // namespace

void ResultFile::RemoveTemporaries(int signal) {
  if (getpid() == TemporariesOwner)
    for (const char* volatile& name : Temporaries)
      if (const char* path = name) unlink(path);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// While registered, an interruption removes the temporary file before the process ends. A
// signal the process ignores stays ignored.
void ResultFile::Register(bool registered) {
  static bool handling = false;
  if (registered && !handling) {
    handling = true;
    TemporariesOwner = getpid();
    for (const int signal : Interruptions) {
      struct sigaction action {};
      sigaction(signal, nullptr, &action);
      if (action.sa_handler == SIG_IGN) continue;
      action.sa_handler = RemoveTemporaries;
      sigemptyset(&action.sa_mask);
      for (const int other : Interruptions) sigaddset(&action.sa_mask, other);
      action.sa_flags = 0;
      sigaction(signal, &action, nullptr);
    }
  }
  for (const char* volatile& name : Temporaries) {
    if (registered && name == nullptr) {
      name = temporary_.c_str();
      return;
    }
    if (!registered && name == temporary_.c_str()) name = nullptr;
  }
}

ssize_t ResultFile::WriteCookie(void* self, const char* bytes, std::size_t size) {
  ResultFile& file = *static_cast<ResultFile*>(self);
  for (std::size_t done = 0; done < size;) {
    const ssize_t written = write(file.descriptor_, bytes + done, size - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (file.error_ == 0) file.error_ = written < 0 ? errno : EIO;
      return -1;
    }
    done += static_cast<std::size_t>(written);
  }
  return static_cast<ssize_t>(size);
}

int ResultFile::CloseCookie(void* self) {
  ResultFile& file = *static_cast<ResultFile*>(self);
  const int closed = close(file.descriptor_);
  if (closed != 0 && file.error_ == 0) file.error_ = errno;
  file.descriptor_ = -1;
  return closed;
}

bool ResultFile::Open(const char* command, const char* path) {
  Discard();
  command_ = command;
  path_ = path;
  error_ = 0;
  struct stat target;
  if (IsStandardOutput(path)) {
    // A descriptor of its own, so that closing the file leaves standard output open.
    temporary_.clear();
    descriptor_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  } else if (stat(path, &target) == 0 && !S_ISREG(target.st_mode)) {
    temporary_.clear();
    descriptor_ = open(path, O_WRONLY | O_CLOEXEC);
  } else {
    temporary_ = TemporaryBeside(path);
    descriptor_ = mkostemp(temporary_.data(), O_CLOEXEC);
    if (descriptor_ >= 0) Register(true);
    if (descriptor_ >= 0 && fchmod(descriptor_, CreatedFileMode()) != 0) {
      const int error = errno;
      Discard();
      return Fail(error);
    }
  }
  if (descriptor_ < 0) {
    const int error = errno;
    temporary_.clear();
    return Fail(error);
  }
  stream_ = fopencookie(this, "w", cookie_io_functions_t{nullptr, WriteCookie, nullptr, CloseCookie});
  if (stream_ == nullptr) {
    const int error = errno;
    Discard();
    return Fail(error);
  }
  return true;
}

bool ResultFile::Commit() {
  if (stream_ == nullptr) return false;
  const bool closed = std::fclose(stream_) == 0;  // writes out the buffer, then CloseCookie
  stream_ = nullptr;
  if (!closed && error_ == 0) error_ = errno != 0 ? errno : EIO;
  if (error_ == 0 && !temporary_.empty() && std::rename(temporary_.c_str(), path_) != 0)
    error_ = errno;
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
  else if (descriptor_ >= 0) close(descriptor_);
  stream_ = nullptr;
  descriptor_ = -1;
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    Register(false);
  }
  temporary_.clear();
}

namespace {

// What names a file for SameResultTarget: the device and inode of the file, or of its folder
// with its last name for a file yet to be made; false where neither exists.
struct FileIdentity {
  dev_t device;
  ino_t inode;
  std::string name;  // empty for an existing file
};

bool IdentityOf(const char* path, FileIdentity* identity) {
  struct stat status;
  if (IsStandardOutput(path) ? fstat(STDOUT_FILENO, &status) == 0 : stat(path, &status) == 0) {
    *identity = {status.st_dev, status.st_ino, {}};
    return true;
  }
  if (IsStandardOutput(path)) return false;
  const char* slash = std::strrchr(path, '/');
  const std::string folder = slash == nullptr ? "." : slash == path ? "/" : std::string(path, slash);
  if (stat(folder.c_str(), &status) != 0) return false;
  *identity = {status.st_dev, status.st_ino, slash == nullptr ? path : slash + 1};
  return true;
}

}  // namespace

bool SameResultTarget(const char* a, const char* b) {
  if (std::strcmp(a, b) == 0) return true;
  FileIdentity first, second;
  return IdentityOf(a, &first) && IdentityOf(b, &second) && first.device == second.device &&
         first.inode == second.inode && first.name == second.name;
}

}  // namespace floatbench
