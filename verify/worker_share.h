// What the worker processes of `floatbench verify` do and send, on every target: the messages,
// the judging of one share of the inputs, and the progress bar the parent draws.
#pragma once
#include <cstdint>
#include <string>

#include "verify/rows.h"
#include "verify/tally.h"

namespace floatbench::verify {

// What a worker sends up its pipe: progress now and then, and each row's tally when it is done.
struct WorkerMessage {
  uint32_t kind;  // Progress or RowDone
  uint32_t row;
  uint64_t done;  // inputs since the last progress message
  Tally tally;
};
enum : uint32_t { Progress, RowDone };

// The indices [begin, end) of every selected row of the plan, in order, each message handed to
// send; false as soon as a send fails.
bool JudgeShare(const RunPlan& plan, uint64_t begin, uint64_t end,
                bool (*send)(const WorkerMessage& message, void* context), void* context);

// The start of worker w's share of the plan's inputs among `workers` (its end: the start of
// w + 1).
inline uint64_t ShareStart(const RunPlan& plan, int w, int workers) {
  uint64_t first, end;
  PlanRange(plan, &first, &end);
  return first + (end - first) * uint64_t(w) / uint64_t(workers);
}

// The progress line on standard error: the share done, the row under way, the time gone and an
// estimate of the time left; redrawn when the percentage changes (*shown keeps the last one)
// or a second has gone. It stays within 79 columns.
void DrawProgress(const RunPlan& plan, uint64_t done, uint64_t total, int* shown);
void ClearProgress();

// Writes a worker's words (what it wrote on standard error) there, the progress bar cleared
// first (redrawn later), and empties them.
void PassOn(std::string& said, bool showProgress, int* shown);

}  // namespace floatbench::verify
