#include "verify/worker_share.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "output/message.h"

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

void DrawProgress(const RunPlan& plan, uint64_t done, uint64_t total, int* shown) {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point start;
  static bool started = false;
  static long secondShown = -1;
  if (!started) {
    start = Clock::now();
    started = true;
  }
  const std::chrono::duration<double> gone = Clock::now() - start;
  const int percent = int(done * 100 / total);
  if (percent == *shown && long(gone.count()) == secondShown) return;
  *shown = percent;
  secondShown = long(gone.count());
  // Every worker judges its share of each selected row in turn, so the rows done as a whole are
  // the inputs done over the count.
  int selected = 0;
  for (int r = 0; r < plan.rowCount; ++r) selected += plan.selected[r] ? 1 : 0;
  const int underWay = int(std::min<uint64_t>(done / plan.count, uint64_t(selected - 1)));
  const Row* row = nullptr;
  for (int r = 0, k = 0; r < plan.rowCount && row == nullptr; ++r)
    if (plan.selected[r] && k++ == underWay) row = &plan.rows[r];
  char spent[48];
  FormatTimeSpent(spent, sizeof spent, gone.count(), double(done) / double(total));
  char line[128];
  std::snprintf(line, sizeof line, "verify %3d %%, row %d of %d: %.26s %s %s %d, %s", percent, underWay + 1,
                selected, row->routine, row->operand, ValuesNames[int(row->values)], row->digits, spent);
  std::fprintf(stderr, "\r%-79.79s", line);
  std::fflush(stderr);
}

void ClearProgress() {
  std::fprintf(stderr, "\r%79s\r", "");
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
