// The forked workers of `floatbench verify`, with a pipe each.
#include "verify/workers.h"

#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "cli/message.h"
#include "verify/worker_share.h"

namespace floatbench::verify {

namespace {

static_assert(sizeof(WorkerMessage) <= PIPE_BUF, "one message, one atomic write");

bool WriteMessage(const WorkerMessage& message, void* context) {
  const int fd = *static_cast<int*>(context);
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
  pid_t pid;
  int fd;
};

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

}  // namespace

int UsableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? count : 1;
}

bool RunWorkers(const RunPlan& plan, int workerCount, Tally* tallies) {
  Worker workers[1024];
  std::fflush(stdout);
  std::fflush(stderr);
  for (int w = 0; w < workerCount; ++w) {
    int ends[2];
    const pid_t pid = pipe(ends) != 0 ? -1 : fork();
    if (pid < 0) {
      const int error = errno;
      BeginMessage("verify");
      std::fprintf(stderr, "cannot start worker %d: %s\n", w + 1, std::strerror(error));
      return false;
    }
    if (pid == 0) {
      close(ends[0]);
      for (int earlier = 0; earlier < w; ++earlier) close(workers[earlier].fd);
      _exit(JudgeShare(plan.selected, plan.seed, ShareStart(plan.count, w, workerCount),
                       ShareStart(plan.count, w + 1, workerCount), WriteMessage, &ends[1])
                ? 0
                : 1);
    }
    close(ends[1]);
    workers[w] = {pid, ends[0]};
  }
  Collection collection(plan, workerCount, tallies, isatty(STDERR_FILENO));
  int open = workerCount;
  pollfd polls[1024];
  for (int w = 0; w < workerCount; ++w) polls[w] = {workers[w].fd, POLLIN, 0};
  while (open > 0) {
    if (poll(polls, nfds_t(workerCount), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int w = 0; w < workerCount; ++w) {
      if (polls[w].fd < 0 || polls[w].revents == 0) continue;
      WorkerMessage message;
      if (!ReadMessage(polls[w].fd, &message)) {
        close(polls[w].fd);
        polls[w].fd = -1;
        --open;
        continue;
      }
      collection.Take(message);
    }
  }
  const bool complete = collection.Complete();
  bool allExited = true;
  for (int w = 0; w < workerCount; ++w) {
    int status = 0;
    waitpid(workers[w].pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      BeginMessage("verify");
      if (WIFSIGNALED(status)) std::fprintf(stderr, "worker %d died of signal %d\n", w + 1, WTERMSIG(status));
      else std::fprintf(stderr, "worker %d failed\n", w + 1);
      allExited = false;
    }
  }
  return allExited && complete;
}

}  // namespace floatbench::verify
