// Every finite REAL4 through StrExact, against glibc's snprintf: at 9 digits ("%9f" against
// "%.8e") and at 7 ("%7f" against "%.6e"), and through StrShortest against std::to_chars's
// shortest digits; the digits compared by verify's classifier, so that layouts do not count and a
// single unit does. The bit patterns are split among worker processes
// (StrExact writes the module-level ResultBuf); a progress bar runs on a terminal.
//
//   real4_exhaustive [--from BITS] [--to BITS] [--workers N]
// checks the patterns from..to-1 of the low 31 bits, each with both signs (default: all of them);
//   real4_exhaustive --shard K/N [--workers N]
// checks shard K of N (1 <= K <= N <= 10000): the Kth of N contiguous, even slices of the 2^32
// patterns, sign bit included, so that the figures of the N shards add up to those of all.
// Exit status 0 when every text agrees, 1 when one does not (the first few are listed), 2 for a
// bad command line.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "strexact/strexact.h"
#include "strshortest/strshortest.h"
#include "judge/digits.h"

using namespace floatbench;

namespace {

struct Check {
  const char* what;      // the summary line's words
  const char* routine;   // and the first difference's
  const char* peer;
  const char* (*text)(float value);
  void (*reference)(float value, char* out, std::size_t size);
};
const char* Exact9(float value) { return StrExactOf(value, "%9f"); }
const char* Exact7(float value) { return StrExactOf(value, "%7f"); }
const char* Shortest(float value) { return StrShortestReal4(value); }
void Snprintf9(float value, char* out, std::size_t size) { std::snprintf(out, size, "%.8e", static_cast<double>(value)); }
void Snprintf7(float value, char* out, std::size_t size) { std::snprintf(out, size, "%.6e", static_cast<double>(value)); }
void ToCharsShortest(float value, char* out, std::size_t size) {
  *std::to_chars(out, out + size - 1, value, std::chars_format::scientific).ptr = 0;
}
constexpr Check Checks[] = {
    {"9 digits (StrExact \"%9f\" against snprintf \"%.8e\")", "StrExact", "snprintf", Exact9, Snprintf9},
    {"7 digits (StrExact \"%7f\" against snprintf \"%.6e\")", "StrExact", "snprintf", Exact7, Snprintf7},
    {"shortest (StrShortest against std::to_chars)", "StrShortest", "std::to_chars", Shortest, ToCharsShortest},
};
constexpr int CheckCount = 3;

// What a worker sends: progress, then its result.
struct Report {
  uint64_t done;                      // patterns checked so far
  uint64_t differences[CheckCount];   // per check
  uint32_t firstDifference;           // bits of the first one, when a check has differences
  bool finished;
};

uint64_t Sum(const uint64_t (&differences)[CheckCount]) {
  uint64_t sum = 0;
  for (uint64_t count : differences) sum += count;
  return sum;
}

constexpr uint64_t ReportEvery = 1 << 20;

// Compares one value; true when the routine's digits equal the peer's (the same significant
// digits: a shortest text with one digit more is off the peer's grid). A zero has the routines'
// own text, "0.0" or "-0.0", where snprintf writes its digit count of zeros.
bool Agrees(float value, const Check& check) {
  if (value == 0) return std::strcmp(check.text(value), std::signbit(value) ? "-0.0" : "0.0") == 0;
  char reference[48];
  check.reference(value, reference, sizeof reference);
  return StepsApart(check.text(value), reference) == 0;
}

// The patterns from..to-1, each with both signs or as it is.
void Work(uint64_t from, uint64_t to, bool bothSigns, int out) {
  Report report{};
  for (uint64_t low = from; low < to; ++low) {
    for (uint32_t sign : {0u, 0x80000000u}) {
      if (sign != 0 && !bothSigns) break;
      const uint32_t bits = static_cast<uint32_t>(low) | sign;
      const float value = std::bit_cast<float>(bits);
      if ((bits & 0x7F800000u) == 0x7F800000u) continue;  // infinities and NaNs
      for (int c = 0; c < CheckCount; ++c) {
        if (Agrees(value, Checks[c])) continue;
        if (Sum(report.differences) == 0) report.firstDifference = bits;
        ++report.differences[c];
      }
    }
    if (++report.done % ReportEvery == 0 && write(out, &report, sizeof report) != sizeof report)
      _exit(3);
  }
  report.finished = true;
  if (write(out, &report, sizeof report) != sizeof report) _exit(3);
  _exit(0);
}

bool ReadNumber(const char* text, uint64_t high, uint64_t* value) {
  char* end = nullptr;
  *value = std::strtoull(text, &end, 0);
  return end != text && *end == '\0' && *value <= high;
}

// "K/N" with 1 <= K <= N <= 10000.
bool ReadShard(const char* text, uint64_t* k, uint64_t* n) {
  char* end = nullptr;
  *k = std::strtoull(text, &end, 10);
  if (end == text || *end != '/') return false;
  const char* rest = end + 1;
  *n = std::strtoull(rest, &end, 10);
  return end != rest && *end == '\0' && *k >= 1 && *k <= *n && *n <= 10000;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t from = 0, to = uint64_t{1} << 31, workers = static_cast<uint64_t>(sysconf(_SC_NPROCESSORS_ONLN));
  uint64_t shard = 0, shards = 0;
  bool range = false;
  for (int i = 1; i < argc; i += 2) {
    const bool isShard = std::strcmp(argv[i], "--shard") == 0;
    uint64_t* target = std::strcmp(argv[i], "--from") == 0      ? &from
                       : std::strcmp(argv[i], "--to") == 0      ? &to
                       : std::strcmp(argv[i], "--workers") == 0 ? &workers
                                                                : nullptr;
    range |= target == &from || target == &to;
    const bool read = i + 1 < argc && (isShard ? ReadShard(argv[i + 1], &shard, &shards)
                                               : target != nullptr && ReadNumber(argv[i + 1], uint64_t{1} << 31, target));
    if (!read || (range && shards != 0)) {
      std::fprintf(stderr,
                   "usage: real4_exhaustive [--from BITS] [--to BITS] [--workers N]\n"
                   "       real4_exhaustive --shard K/N [--workers N]   (1 <= K <= N <= 10000)\n");
      return 2;
    }
  }
  const bool bothSigns = shards == 0;
  if (!bothSigns) {
    from = (uint64_t{1} << 32) * (shard - 1) / shards;
    to = (uint64_t{1} << 32) * shard / shards;
  }
  if (from >= to || workers == 0) {
    std::fprintf(stderr, "real4_exhaustive: nothing to check (from %llu, to %llu, %llu workers)\n",
                 static_cast<unsigned long long>(from), static_cast<unsigned long long>(to),
                 static_cast<unsigned long long>(workers));
    return 2;
  }
  const uint64_t total = to - from;
  std::vector<pid_t> children;
  std::vector<pollfd> pipes;
  std::vector<Report> reports(workers);
  for (uint64_t w = 0; w < workers; ++w) {
    int ends[2];
    if (pipe(ends) != 0) return std::perror("real4_exhaustive: pipe"), 1;
    const uint64_t first = from + total * w / workers;
    const uint64_t last = from + total * (w + 1) / workers;
    const pid_t child = fork();
    if (child < 0) return std::perror("real4_exhaustive: fork"), 1;
    if (child == 0) {
      close(ends[0]);
      Work(first, last, bothSigns, ends[1]);
    }
    close(ends[1]);
    children.push_back(child);
    pipes.push_back(pollfd{ends[0], POLLIN, 0});
  }
  const bool bar = isatty(STDERR_FILENO);
  for (uint64_t open = workers; open > 0;) {
    if (poll(pipes.data(), pipes.size(), -1) < 0) continue;
    for (uint64_t w = 0; w < workers; ++w) {
      if (pipes[w].fd < 0 || !(pipes[w].revents & (POLLIN | POLLHUP))) continue;
      Report report;
      if (read(pipes[w].fd, &report, sizeof report) != sizeof report) {
        close(pipes[w].fd);
        pipes[w].fd = -1;
        --open;
        continue;
      }
      reports[w] = report;
    }
    if (bar) {
      uint64_t done = 0;
      for (const Report& report : reports) done += report.done;
      const int width = 50, filled = static_cast<int>(done * width / total);
      std::fprintf(stderr, "\r[%.*s%*s] %5.1f %%", filled, "##################################################",
                   width - filled, "", 100.0 * static_cast<double>(done) / static_cast<double>(total));
    }
  }
  if (bar) std::fputc('\n', stderr);
  bool complete = true;
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    complete &= WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  uint64_t differences[CheckCount] = {};
  uint32_t firstDifference = 0;
  for (const Report& report : reports) {
    complete &= report.finished;
    if (Sum(report.differences) > 0 && Sum(differences) == 0) firstDifference = report.firstDifference;
    for (int c = 0; c < CheckCount; ++c) differences[c] += report.differences[c];
  }
  if (!complete) {
    std::fprintf(stderr, "real4_exhaustive: a worker did not finish\n");
    return 1;
  }
  if (!bothSigns)
    std::printf("shard %llu/%llu: patterns 0x%08llX to 0x%08llX\n", static_cast<unsigned long long>(shard),
                static_cast<unsigned long long>(shards), static_cast<unsigned long long>(from),
                static_cast<unsigned long long>(to - 1));
  for (int c = 0; c < CheckCount; ++c)
    std::printf("%s: %llu patterns%s, %llu differences\n", Checks[c].what, static_cast<unsigned long long>(total),
                bothSigns ? " with both signs" : "", static_cast<unsigned long long>(differences[c]));
  if (Sum(differences) == 0) return 0;
  const float value = std::bit_cast<float>(firstDifference);
  char reference[48];
  for (const Check& check : Checks) {
    check.reference(value, reference, sizeof reference);
    std::printf("first difference 0x%08X: %s \"%s\", %s \"%s\"\n", firstDifference, check.routine,
                check.text(value), check.peer, reference);
  }
  return 1;
}
