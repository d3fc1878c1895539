// Result files through a temporary file and a rename, every write checked through a stdio
// cookie that keeps the first failure's errno.
#include "output/result_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "output/message.h"

namespace floatbench {

namespace {

// The temporary file's name: hidden, in the target's folder (a rename never crosses file
// systems), unique by mkstemp's six letters. A name too long to take the dot and the suffix is
// cut short in the temporary's name.
std::string TemporaryBeside(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  constexpr std::size_t Suffix = sizeof ".." "XXXXXX" - 1;
  return folder + "." + name.substr(0, NAME_MAX - Suffix) + ".XXXXXX";
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Where a result file's name leads: a regular file (or none yet) at `file`, reached through
// every symbolic link on the way, to be replaced whole; or something to write in place. The
// links of /proc (/dev/stdout and its kin lead there) name an open file rather than a path, so
// whatever they lead to is written in place. 0, or errno when the name cannot be followed.
struct ResultTarget {
  std::string file;
  bool inPlace = false;
  bool exists = false;
  struct stat status {};
};

int FollowTarget(const char* path, ResultTarget* target) {
  target->file = path;
  for (int links = 0;; ++links) {
    if (lstat(target->file.c_str(), &target->status) != 0) return errno == ENOENT ? 0 : errno;
    target->exists = true;
    if (S_ISREG(target->status.st_mode)) return 0;
    struct statfs folder;
    if (!S_ISLNK(target->status.st_mode) ||
        (statfs(FolderOf(target->file).c_str(), &folder) == 0 && folder.f_type == PROC_SUPER_MAGIC)) {
      target->inPlace = true;
      return 0;
    }
    if (links == 40) return ELOOP;  // the kernel's own limit
    std::string next(PATH_MAX, '\0');
    const ssize_t length = readlink(target->file.c_str(), next.data(), next.size());
    if (length < 0) return errno;
    next.resize(static_cast<std::size_t>(length));
    target->file = next[0] == '/' ? next : FolderOf(target->file) + "/" + next;
    target->exists = false;
  }
}

// The mode a file created by open(2) would get: mkstemp creates it readable by its owner only.
mode_t CreatedFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// When the program started: a temporary of our naming older than that is no file of this run.
const time_t ProgramStart = std::time(nullptr);

// Names, in a note, the files beside `temporary` that look like temporaries of the same target
// left by an earlier run (killed with SIGKILL, say): ".NAME." and six letters or digits, older
// than this run. They are not removed: another run may still be writing one.
void NoteStaleTemporaries(const char* command, const std::string& temporary) {
  const std::size_t slash = temporary.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : temporary.substr(0, slash + 1);
  const std::string own = temporary.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::string stem = own.substr(0, own.size() - 6);  // ".NAME."
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == own || name.size() != own.size() || name.compare(0, stem.size(), stem) != 0) continue;
    if (name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", stem.size()) !=
        std::string::npos)
      continue;
    const std::string path = slash == std::string::npos ? name : folder + name;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_mtime >= ProgramStart) continue;
    BeginMessage(command);
    std::fputs("note: ", stderr);
    WriteSubject(path.c_str());
    std::fputs(" looks like the temporary file of an earlier run that did not end (it is older than this run);"
               " remove it if no run is writing it\n", stderr);
  }
  closedir(listing);
}

// The descriptor "-" writes through: standard output's, or the one SetStandardOutputAside kept.
int ResultsStandardOutput = STDOUT_FILENO;

// Gives the file the owner and group of the one it replaces where this process may (root may;
// others may keep a group they belong to); where not, it stays this process's, as a new file.
void KeepOwner(int descriptor, const struct stat& replaced) {
  if (fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0 &&
      fchown(descriptor, static_cast<uid_t>(-1), replaced.st_gid) != 0)
    return;
}

// The temporary files that exist, for the signal handler (which reads them only), and the
// process they are of: a forked child that inherits the handler leaves them alone.
constexpr int TemporariesMax = 8;
const char* volatile Temporaries[TemporariesMax];
volatile pid_t TemporariesOwner;
constexpr int Interruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT};

}  // namespace

bool SetStandardOutputAside() {
  std::fflush(stdout);
  const int kept = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (kept < 0) return false;
  if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    const int error = errno;
    close(kept);
    errno = error;
    return false;
  }
  ResultsStandardOutput = kept;
  return true;
}

void RemoveUncommittedTemporaries() {
  if (getpid() == TemporariesOwner)
    for (const char* volatile& name : Temporaries)
      if (const char* path = name) unlink(path);
}

void ResultFile::RemoveTemporaries(int signal) {
  RemoveUncommittedTemporaries();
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
    // A write past the file-size limit then fails with EFBIG, reported as any failed write,
    // rather than end the process with the temporary left.
    std::signal(SIGXFSZ, SIG_IGN);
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
  ResultTarget target;
  if (IsStandardOutput(path)) {
    // A descriptor of its own, so that closing the file leaves standard output open.
    temporary_.clear();
    descriptor_ = fcntl(ResultsStandardOutput, F_DUPFD_CLOEXEC, 0);
  } else if (const int error = FollowTarget(path, &target); error != 0) {
    return Fail(error);
  } else if (target.inPlace) {
    temporary_.clear();
    descriptor_ = open(path, O_WRONLY | O_CLOEXEC);
    // A regular file reached through /proc is another open file's: written after what it holds,
    // as a stream would be, never over it.
    struct stat opened;
    if (descriptor_ >= 0 && fstat(descriptor_, &opened) == 0 && S_ISREG(opened.st_mode))
      fcntl(descriptor_, F_SETFL, O_APPEND);
  } else {
    target_ = target.file;
    temporary_ = TemporaryBeside(target_);
    descriptor_ = mkostemp(temporary_.data(), O_CLOEXEC);
    if (descriptor_ < 0 && errno == EACCES && target.exists) return FailFolder(target_);
    if (descriptor_ >= 0) {
      Register(true);
      NoteStaleTemporaries(command, temporary_);
    }
    // The file that is replaced keeps its owner where this process may give it, and its mode;
    // a new one gets the mode open(2) would give it (mkstemp makes it its owner's alone).
    if (descriptor_ >= 0 && target.exists) KeepOwner(descriptor_, target.status);
    const mode_t mode = target.exists ? target.status.st_mode & 07777 : CreatedFileMode();
    if (descriptor_ >= 0 && fchmod(descriptor_, mode) != 0) {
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
  if (error_ == 0 && !temporary_.empty() && std::rename(temporary_.c_str(), target_.c_str()) != 0)
    error_ = errno;
  if (error_ != 0) {
    Discard();
    return Fail(error_);
  }
  Register(false);
  temporary_.clear();
  return true;
}

bool ResultFile::FailFolder(const std::string& file) {
  BeginMessage(command_);
  std::fputs("cannot write ", stderr);
  WriteSubject(path_);
  std::fputs(": its folder ", stderr);
  WriteSubject(FolderOf(file).c_str());
  std::fputs(" cannot be written, and the file is replaced whole through a new file beside it;"
             " write it in a folder you may write in\n", stderr);
  return false;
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
  if (IsStandardOutput(path) ? fstat(ResultsStandardOutput, &status) == 0 : stat(path, &status) == 0) {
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
