// The forked workers of `floatbench verify`, with a pipe each.
#include "verify/workers.h"

#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "output/message.h"
#include "plugin/loader.h"
#include "verify/worker_share.h"

namespace floatbench::verify {

namespace {

static_assert(sizeof(WorkerMessage) <= PIPE_BUF, "one message, one atomic write");

bool WriteMessage(const WorkerMessage& message, void* context) {
  const int fd = *static_cast<const int*>(context);
  const char* bytes = reinterpret_cast<const char*>(&message);
  for (std::size_t sent = 0; sent < sizeof message;) {
    const ssize_t n = write(fd, bytes + sent, sizeof message - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += std::size_t(n);
  }
  return true;
}

struct Worker {
  pid_t pid;     // 0 once reaped
  int fd;        // the read end of its pipe, -1 once closed
  int errorFd;   // the read end of its standard error, -1 once closed
  int rowsDone;  // rows whose tally it sent
};

// What a worker writes on standard error (the message of a plugin's converter that broke its
// contract or crashed, a sanitizer's report) is held until it ends, then passed on, but only for
// the first worker that failed: the others, ended because of it, may have met the same fault, and
// its message is shown once. A worker that says more than this is passed on as it goes.
constexpr std::size_t SaidHeld = 1 << 16;

// Takes in one chunk of what the worker wrote on standard error; false, with its end closed, once
// that has ended.
bool TakeSaid(Worker& worker, std::string& said) {
  char chunk[4096];
  ssize_t n;
  while ((n = read(worker.errorFd, chunk, sizeof chunk)) < 0 && errno == EINTR) {
  }
  if (n <= 0) {
    close(worker.errorFd);
    worker.errorFd = -1;
    return false;
  }
  said.append(chunk, std::size_t(n));
  return true;
}

// Reads one whole message; false at the end of the pipe or on a short one.
bool ReadMessage(int fd, WorkerMessage* message) {
  char* bytes = reinterpret_cast<char*>(message);
  std::size_t got = 0;
  while (got < sizeof *message) {
    const ssize_t n = read(fd, bytes + got, sizeof *message - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += std::size_t(n);
  }
  return true;
}

void Reap(Worker& worker, int* status) {
  while (waitpid(worker.pid, status, 0) < 0 && errno == EINTR) {
  }
  worker.pid = 0;
}

// Ends the workers still running, reaps every one (none outlives the command) and closes
// their pipes.
void StopWorkers(Worker* workers, int count) {
  for (int w = 0; w < count; ++w)
    if (workers[w].pid != 0) kill(workers[w].pid, SIGKILL);
  for (int w = 0; w < count; ++w) {
    int status = 0;
    if (workers[w].pid != 0) Reap(workers[w], &status);
    if (workers[w].fd >= 0) close(workers[w].fd);
    if (workers[w].errorFd >= 0) close(workers[w].errorFd);
    workers[w].fd = workers[w].errorFd = -1;
  }
}

// "worker 3 of 8 died of signal 9 (Killed)" or the like, for a worker that ended (status from
// waitpid) before it sent all its rows, or that did not exit with 0.
void ReportEnded(int w, int workerCount, int status) {
  BeginMessage("verify");
  std::fprintf(stderr, "worker %d of %d ", w + 1, workerCount);
  if (WIFSIGNALED(status))
    std::fprintf(stderr, "died of signal %d (%s)\n", WTERMSIG(status), strsignal(WTERMSIG(status)));
  else if (WEXITSTATUS(status) != 0)
    std::fprintf(stderr, "failed (exit status %d)\n", WEXITSTATUS(status));
  else
    std::fputs("ended before it sent all its tallies\n", stderr);
}

}  // namespace

int UsableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? count : 1;
}

bool RunWorkers(const RunPlan& plan, int workerCount, Tally* tallies) {
  // The exact references take more stack than a tight ulimit -s leaves (at 64 KB a worker dies
  // of SIGSEGV): below this the run does not start.
  constexpr rlim_t StackNeeded = rlim_t(1) << 20;
  if (rlimit stack; getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY &&
                    stack.rlim_cur < StackNeeded) {
    BeginMessage("verify");
    std::fprintf(stderr,
                 "the stack limit (ulimit -s) is %lu KB, below the %lu KB the workers' exact references "
                 "may need: raise it (ulimit -s 8192) and run again\n",
                 static_cast<unsigned long>(stack.rlim_cur / 1024), static_cast<unsigned long>(StackNeeded / 1024));
    return false;
  }
  int selectedRows = 0;
  for (bool selected : plan.selected) selectedRows += selected;
  // The workers wait at a gate (the end of the gate pipe) until all are started, so that a
  // start that fails halfway costs no work, and the parent forks on an idle machine.
  int gate[2];
  if (pipe(gate) != 0) {
    const int error = errno;
    BeginMessage("verify");
    std::fprintf(stderr, "cannot make the workers' start pipe: %s\n", std::strerror(error));
    return false;
  }
  static Worker workers[WorkersMax];  // not on the stack, which a tight ulimit -s keeps small
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t parent = getpid();
  for (int w = 0; w < workerCount; ++w) {
    int ends[2], errorEnds[2];
    const bool piped = pipe(ends) == 0;
    const bool bothPiped = piped && pipe(errorEnds) == 0;
    const pid_t pid = bothPiped ? fork() : -1;
    if (pid < 0) {
      const int error = errno;
      if (piped) {
        close(ends[0]);
        close(ends[1]);
      }
      if (bothPiped) {
        close(errorEnds[0]);
        close(errorEnds[1]);
      }
      StopWorkers(workers, w);
      close(gate[0]);
      close(gate[1]);
      BeginMessage("verify");
      std::fprintf(stderr, bothPiped ? "cannot start worker %d of %d: %s\n" : "cannot make the pipe for worker %d of %d: %s\n",
                   w + 1, workerCount, std::strerror(error));
      return false;
    }
    if (pid == 0) {
      if (!WatchPluginsInChild(parent)) _exit(1);  // no worker outlives the command
      close(ends[0]);
      close(errorEnds[0]);
      for (int earlier = 0; earlier < w; ++earlier) {
        close(workers[earlier].fd);
        close(workers[earlier].errorFd);
      }
      close(gate[1]);
      dup2(errorEnds[1], STDERR_FILENO);
      close(errorEnds[1]);
      char none;
      while (read(gate[0], &none, 1) < 0 && errno == EINTR) {
      }
      close(gate[0]);
      _exit(JudgeShare(plan, ShareStart(plan, w, workerCount), ShareStart(plan, w + 1, workerCount),
                       WriteMessage, &ends[1])
                ? 0
                : 1);
    }
    close(ends[1]);
    close(errorEnds[1]);
    workers[w] = {pid, ends[0], errorEnds[0], 0};
  }
  close(gate[0]);
  close(gate[1]);  // the gate opens
  const bool showProgress = isatty(STDERR_FILENO);
  uint64_t first, end;
  PlanRange(plan, &first, &end);
  const uint64_t total = (end - first) * uint64_t(selectedRows);
  uint64_t done = 0;
  int shown = -1, open = workerCount;
  // Each worker's pipe, then its standard error.
  static pollfd polls[2 * WorkersMax];
  for (int w = 0; w < workerCount; ++w) {
    polls[w] = {workers[w].fd, POLLIN, 0};
    polls[workerCount + w] = {workers[w].errorFd, POLLIN, 0};
  }
  std::vector<std::string> said(static_cast<std::size_t>(workerCount));
  // A worker sends progress at least every second: one silent for twice the plugins' time
  // limit is stopped, or stuck where no time limit reaches.
  const auto silenceLimit = std::chrono::seconds(2 * PluginTimeLimit());
  std::vector<std::chrono::steady_clock::time_point> heard(static_cast<std::size_t>(workerCount),
                                                            std::chrono::steady_clock::now());
  if (showProgress) DrawProgress(plan, 0, total, &shown);
  while (open > 0) {
    const int ready = poll(polls, nfds_t(2 * workerCount), 1000);
    const auto now = std::chrono::steady_clock::now();
    for (int w = 0; w < workerCount; ++w) {
      if (polls[w].fd < 0 || now - heard[w] < silenceLimit) continue;
      StopWorkers(workers, workerCount);
      if (showProgress) ClearProgress();
      BeginMessage("verify");
      std::fprintf(stderr, "worker %d of %d reported no progress for %u s (stopped, or stuck): ended\n", w + 1,
                   workerCount, 2 * PluginTimeLimit());
      return false;
    }
    if (ready < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      StopWorkers(workers, workerCount);
      if (showProgress) ClearProgress();
      BeginMessage("verify");
      std::fprintf(stderr, "cannot wait for the workers: %s\n", std::strerror(error));
      return false;
    }
    for (int w = 0; w < workerCount; ++w) {
      pollfd& error = polls[workerCount + w];
      if (error.fd >= 0 && error.revents != 0) {
        if (!TakeSaid(workers[w], said[w])) error.fd = -1;
        if (said[w].size() > SaidHeld) PassOn(said[w], showProgress, &shown);
      }
      if (polls[w].fd < 0 || polls[w].revents == 0) continue;
      WorkerMessage message;
      if (ReadMessage(polls[w].fd, &message)) {
        heard[w] = now;
        done += message.done;
        if (message.kind == RowDone) {
          Merge(tallies[message.row], message.tally);
          ++workers[w].rowsDone;
        }
        if (showProgress) DrawProgress(plan, done, total, &shown);
        continue;
      }
      // The end of its pipe: the worker has ended, done or not. One that has not done its work
      // leaves the tallies incomplete, so the others are not waited for.
      close(workers[w].fd);
      workers[w].fd = polls[w].fd = -1;
      --open;
      int status = 0;
      Reap(workers[w], &status);
      while (workers[w].errorFd >= 0 && TakeSaid(workers[w], said[w])) {
      }
      polls[workerCount + w].fd = -1;
      if (workers[w].rowsDone != selectedRows || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        StopWorkers(workers, workerCount);
        if (showProgress) ClearProgress();
        PassOn(said[w], false, &shown);
        ReportEnded(w, workerCount, status);
        return false;
      }
      PassOn(said[w], showProgress, &shown);
    }
  }
  if (showProgress) ClearProgress();
  return true;
}

}  // namespace floatbench::verify
