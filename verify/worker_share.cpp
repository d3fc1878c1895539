#include "verify/worker_share.h"

#include <cstdio>

namespace floatbench::verify {

namespace {

constexpr uint64_t ProgressStep = 4096;

}  // namespace

bool JudgeShare(const bool* selected, uint64_t seed, uint64_t begin, uint64_t end,
                bool (*send)(const WorkerMessage& message, void* context), void* context) {
  for (int r = 0; r < RowCount; ++r) {
    if (!selected[r]) continue;
    const InputRange range = RangeOf(Rows[r]);
    WorkerMessage message{};
    message.row = uint32_t(r);
    uint64_t sinceReport = 0;
    for (uint64_t index = begin; index < end; ++index) {
      Judge(Rows[r], DrawInput(range, seed, uint32_t(r), index), index, message.tally);
      if (++sinceReport == ProgressStep) {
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

Collection::Collection(const RunPlan& plan, int workerCount, Tally* tallies, bool showProgress)
    : tallies_(tallies), showProgress_(showProgress) {
  int selectedRows = 0;
  for (bool selected : plan.selected) selectedRows += selected;
  total_ = plan.count * uint64_t(selectedRows);
  expectedRows_ = selectedRows * workerCount;
  if (showProgress_) Draw();
}

void Collection::Take(const WorkerMessage& message) {
  done_ += message.done;
  if (message.kind == RowDone) {
    Merge(tallies_[message.row], message.tally);
    ++rowsDone_;
  }
  if (showProgress_) Draw();
}

bool Collection::Complete() {
  if (showProgress_) std::fprintf(stderr, "\r%60s\r", "");
  return rowsDone_ == expectedRows_;
}

void Collection::Draw() {
  const int percent = total_ == 0 ? 100 : int(done_ * 100 / total_);
  if (percent == shown_) return;
  shown_ = percent;
  char bar[41];
  for (int i = 0; i < 40; ++i) bar[i] = i < percent * 40 / 100 ? '#' : '.';
  bar[40] = '\0';
  std::fprintf(stderr, "\rverify [%s] %3d %%", bar, percent);
  std::fflush(stderr);
}

}  // namespace floatbench::verify
