#include "verify/worker_share.h"

#include <chrono>
#include <cstdio>

namespace floatbench::verify {

namespace {

// Progress goes up every ProgressStep inputs, or every second, whichever comes first (the
// clock read every ClockStep inputs): the parent takes a worker that says nothing for long
// to be stopped or stuck, and some rows take long per input.
constexpr uint64_t ProgressStep = 4096;
constexpr uint64_t ClockStep = 64;

}  // namespace

bool JudgeShare(const RunPlan& plan, uint64_t begin, uint64_t end,
                bool (*send)(const WorkerMessage& message, void* context), void* context) {
  for (int r = 0; r < plan.rowCount; ++r) {
    if (!plan.selected[r]) continue;
    const Row& row = plan.rows[r];
    const InputRange range = RangeOf(row);
    WorkerMessage message{};
    message.row = uint32_t(r);
    uint64_t sinceReport = 0;
    auto reported = std::chrono::steady_clock::now();
    for (uint64_t index = begin; index < end; ++index) {
      Judge(row, DrawInput(range, plan.seed, row.salt, index), index, message.tally);
      ++sinceReport;
      const bool due = sinceReport == ProgressStep ||
                       (sinceReport % ClockStep == 0 &&
                        std::chrono::steady_clock::now() - reported >= std::chrono::seconds(1));
      if (due) {
        reported = std::chrono::steady_clock::now();
        const WorkerMessage progress{Progress, uint32_t(r), sinceReport, {}};
        if (!send(progress, context)) return false;
        sinceReport = 0;
      }
    }
    message.kind = RowDone;
    message.done = sinceReport;
    if (!send(message, context)) return false;
  }
  return true;
}

void DrawProgress(uint64_t done, uint64_t total, int* shown) {
  const int percent = int(done * 100 / total);
  if (percent == *shown) return;
  *shown = percent;
  char bar[41];
  for (int i = 0; i < 40; ++i) bar[i] = i < percent * 40 / 100 ? '#' : '.';
  bar[40] = '\0';
  std::fprintf(stderr, "\rverify [%s] %3d %%", bar, percent);
  std::fflush(stderr);
}

void ClearProgress() {
  std::fprintf(stderr, "\r%60s\r", "");
  std::fflush(stderr);
}

void PassOn(std::string& said, bool showProgress, int* shown) {
  if (said.empty()) return;
  if (showProgress) {
    ClearProgress();
    *shown = -1;
  }
  std::fwrite(said.data(), 1, said.size(), stderr);
  said.clear();
}

}  // namespace floatbench::verify
